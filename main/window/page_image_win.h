// Saving the page a device context holds.
#pragma once

#include <windows.h>

// Takes the page just drawn (windowWidth x windowHeight at the DC's origin) as the next
// page image, in the settings' format and height. Called only when logging is on. The
// pixels are copied at once; scaling, encoding and writing happen on a worker thread, so
// a page turn never waits for an encoder.
void SavePageImage(HDC dc);

// Waits until every page taken so far is written.
void WaitForPageImages();
// Writes every page taken so far and stops the writer: called at the end of the run, so a
// page saved just before the program closes is still complete on disk.
void FinishPageImages();
