// What the pure code asks of the main window.
#pragma once

// Asks the main window to close (the program then ends as after the close button).
void CloseMainWindow();
// Repaints the whole window, without erasing, at the next paint.
void InvalidateMainWindow();
