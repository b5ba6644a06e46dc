// Junctions and symbolic links for the tests of code that must never follow them.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "unix_path.h"

namespace links {

namespace fs = std::filesystem;

// A junction (mount point) made the way mklink /J makes one.
inline bool CreateJunction(const fs::path& link, const fs::path& target) {
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return false;
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        RemoveDirectoryW(link.c_str());
        return false;
    }
    std::wstring substitute = L"\\??\\" + fs::absolute(target).wstring();
    std::wstring print = fs::absolute(target).wstring();
    // REPARSE_DATA_BUFFER with its MountPointReparseBuffer, laid out by hand (the type
    // lives in the driver headers).
    size_t pathBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<BYTE> buffer(8 + 8 + pathBytes);
    auto put16 = [&](size_t at, size_t value) {
        buffer[at] = static_cast<BYTE>(value & 0xFF);
        buffer[at + 1] = static_cast<BYTE>(value >> 8);
    };
    auto put32 = [&](size_t at, DWORD value) {
        put16(at, value & 0xFFFF);
        put16(at + 2, value >> 16);
    };
    put32(0, IO_REPARSE_TAG_MOUNT_POINT);
    put16(4, 8 + pathBytes);
    put16(8, 0);
    put16(10, substitute.size() * sizeof(wchar_t));
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));
    put16(14, print.size() * sizeof(wchar_t));
    std::memcpy(&buffer[16], substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(&buffer[16 + (substitute.size() + 1) * sizeof(wchar_t)], print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    if (!made)
        RemoveDirectoryW(link.c_str());
    return made;
}

inline bool CreateFolderSymlink(const fs::path& link, const fs::path& target) {
    return CreateSymbolicLinkW(link.c_str(), fs::absolute(target).c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
}

inline bool CreateFileSymlink(const fs::path& link, const fs::path& target) {
    return CreateSymbolicLinkW(link.c_str(), fs::absolute(target).c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
}

inline bool IsLink(const fs::path& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Under Wine, a Unix symbolic link made by /bin/ln (started like any program: Wine runs
// Unix programs too). Wine 8 makes neither junctions nor symbolic links itself (the
// reparse-point call is not supported, CreateSymbolicLinkW succeeds without making
// anything), but it shows a Unix link to a folder as a folder with the reparse-point
// attribute, which is what the code under test looks at.
inline bool CreateUnixFolderLink(const fs::path& link, const fs::path& target) {
    std::string unixTarget = unixpath::UnixFileName(target);
    std::string unixLink = unixpath::UnixFileName(link);
    if (unixTarget.empty() || unixLink.empty())
        return false;
    std::wstring command =
        L"ln -s \"" + unixpath::FromUtf8(unixTarget) + L"\" \"" + unixpath::FromUtf8(unixLink) + L"\"";
    if (!harness::StartUnixProgram(L"Z:\\bin\\ln", command))
        return false;
    // The Unix program runs on its own: wait for the link itself.
    for (int i = 0; i < 250; ++i) {
        if (IsLink(link))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A link to a folder by the first means that works here; `kind` says which.
inline bool CreateFolderLink(const fs::path& link, const fs::path& target, std::string* kind) {
    if (CreateJunction(link, target) && IsLink(link)) {
        *kind = "junction";
        return true;
    }
    if (CreateFolderSymlink(link, target) && IsLink(link)) {
        *kind = "symbolic link";
        return true;
    }
    if (CreateUnixFolderLink(link, target)) {
        *kind = "Unix symbolic link";
        return true;
    }
    return false;
}

}  // namespace links
