#include "archive/output_files.h"

#include <windows.h>

#include <cstdint>

#include "platform/wide_win.h"

namespace {

// The relative part in UTF-16, or false when its bytes do not convert cleanly.
bool RelativeToWide(const OutputPath& path, std::wstring* wide) {
    wide->clear();
    if (path.relative.empty())
        return true;
    UINT codePage = path.utf8 ? CP_UTF8 : 932;
    int size = static_cast<int>(path.relative.size());
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path.relative.data(), size, nullptr, 0);
    if (n <= 0)
        return false;
    wide->resize(static_cast<size_t>(n));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path.relative.data(), size, &(*wide)[0], n);
    for (wchar_t& c : *wide)
        if (c == L'/')
            c = L'\\';
    return true;
}

// Empty when the relative part does not convert, which no call then finds.
std::wstring WidePath(const std::string& folder, const OutputPath& path) {
    std::wstring relative;
    if (!RelativeToWide(path, &relative))
        return std::wstring();
    std::wstring wide = ToWide(folder);
    if (!wide.empty() && wide.back() != L'\\' && wide.back() != L'/')
        wide.push_back(L'\\');
    return wide + relative;
}

}  // namespace

MappedFile::~MappedFile() {
    if (data_)
        UnmapViewOfFile(data_);
    if (mapping_)
        CloseHandle(reinterpret_cast<HANDLE>(mapping_));
    if (file_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(file_));
}

bool MappedFile::Open(const std::string& path) {
    HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    file_ = reinterpret_cast<intptr_t>(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        static_cast<unsigned long long>(size.QuadPart) > static_cast<unsigned long long>(SIZE_MAX))
        return false;
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping)
        return false;
    mapping_ = reinterpret_cast<intptr_t>(mapping);
    data_ = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    if (!data_)
        return false;
    size_ = static_cast<size_t>(size.QuadPart);
    return true;
}

bool CanNameOutputPath(const OutputPath& path) {
    std::wstring wide;
    return RelativeToWide(path, &wide);
}

bool CreateOutputFolder(const std::string& folder, const OutputPath& path) {
    std::wstring wide = WidePath(folder, path);
    if (wide.empty())
        return false;
    if (CreateDirectoryW(wide.c_str(), nullptr))
        return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

intptr_t CreateOutputFile(const std::string& folder, const OutputPath& path) {
    std::wstring wide = WidePath(folder, path);
    if (wide.empty())
        return -1;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(file);
}

bool WriteOutputFile(intptr_t file, const unsigned char* data, size_t size) {
    while (size > 0) {
        DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), data, piece, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool CloseOutputFile(intptr_t file) {
    return CloseHandle(reinterpret_cast<HANDLE>(file)) != 0;
}

bool OutputPathExists(const std::string& folder, const OutputPath& path) {
    std::wstring wide = WidePath(folder, path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveOutputFile(const std::string& folder, const OutputPath& path) {
    std::wstring wide = WidePath(folder, path);
    return !wide.empty() && DeleteFileW(wide.c_str());
}

bool RemoveOutputFolder(const std::string& folder, const OutputPath& path) {
    std::wstring wide = WidePath(folder, path);
    return !wide.empty() && RemoveDirectoryW(wide.c_str());
}

bool MoveOutputPath(const std::string& folder, const OutputPath& from, const OutputPath& to) {
    std::wstring source = WidePath(folder, from), target = WidePath(folder, to);
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    return !source.empty() && !target.empty() && MoveFileExW(source.c_str(), target.c_str(), 0);
}
