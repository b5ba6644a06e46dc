// Saving the page a device context holds.
#pragma once

#include <windows.h>

// Saves the page just drawn (windowWidth x windowHeight at the DC's origin) as the next
// page image, in the settings' format and height. Called only when logging is on.
void SavePageImage(HDC dc);
