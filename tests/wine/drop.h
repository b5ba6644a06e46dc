// Dropping a file on a window the way a user does from a file manager. Under Wine a drop
// made inside Windows does not reach another process (a posted WM_DROPFILES arrives
// empty, OLE drops reach only registered targets), so the tests make an X drag-and-drop
// (XDND) with the native client xdnd_drop, which Wine turns into a real WM_DROPFILES.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace harness {

struct DropResult {
    bool dropped = false;
    std::string message;  // the client's status line, or why it could not run
};

// Drops the file on the middle of the window and returns once the window has taken the
// drop (its WM_DROPFILES is posted; the program handles it when it next reads messages).
DropResult DropFile(HWND window, const std::filesystem::path& file);

}  // namespace harness
