#include "console_win.h"

#include <windows.h>

#include "frame/charset.h"
#include "platform/wide_win.h"

namespace {

void WriteText(DWORD stream, const std::string& text) {
    HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        std::wstring wide = ToWide(text);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string utf8 = ShiftJisToUtf8(text);
    WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void PrintLine(const std::string& text) {
    WriteText(STD_OUTPUT_HANDLE, text + "\r\n");
}

void PrintError(const std::string& text) {
    WriteText(STD_ERROR_HANDLE, "qbrender: " + text + "\r\n");
}
