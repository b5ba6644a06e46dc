// Wine's view of Unix: the Unix name of a Windows path, for the Unix programs the tests
// start (Wine runs those too, handed a Unix command line).
#pragma once

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace unixpath {

// The UTF-8 bytes of a UTF-16 text and back.
inline std::string ToUtf8(const std::wstring& wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}
inline std::wstring FromUtf8(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

// The Unix file name (UTF-8 under the UTF-8 locales the tests run in) of an absolute
// Windows path; empty outside Wine or when the path has none.
inline std::string UnixFileName(const std::filesystem::path& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    UnixName unixName = nullptr;
    std::memcpy(&unixName, &found, sizeof unixName);
    if (!unixName)
        return std::string();
    char* name = unixName(std::filesystem::absolute(path).c_str());
    if (!name)
        return std::string();
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

}  // namespace unixpath
