// What the pure code asks of the main window.
#pragma once

#include <cstdint>

// Asks the main window to close (the program then ends as after the close button).
void CloseMainWindow();
// Repaints the whole window, without erasing, at the next paint.
void InvalidateMainWindow();
// Sends the mouse's messages to the main window until ReleaseMouse, wherever it is.
void CaptureMouse();
void ReleaseMouse();
// Moves the main window so that its point (x, y) lies under the pointer, on top.
void DragMainWindow(int32_t x, int32_t y);
// Shows the main window minimised.
void MinimizeMainWindow();
