#include "install/folder_tree.h"

#include <windows.h>

#include <vector>

#include "platform/scoped_win.h"
#include "platform/wide_win.h"

namespace {

struct FolderItem {
    std::wstring name;
    DWORD attributes;
};

// The folder's items without "." and "..", listed before anything is changed.
std::vector<FolderItem> ListFolder(const std::wstring& folder) {
    std::vector<FolderItem> items;
    WIN32_FIND_DATAW data{};
    ScopedFindHandle find(FindFirstFileW((folder + L"*.*").c_str(), &data));
    if (!find)
        return items;
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            items.push_back({name, data.dwFileAttributes});
    } while (FindNextFileW(find.get(), &data));
    return items;
}

bool IsLink(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// `folder` ends with a backslash.
void EmptyWide(const std::wstring& folder) {
    for (const FolderItem& item : ListFolder(folder)) {
        std::wstring path = folder + item.name;
        if (IsFolder(item.attributes) && !IsLink(item.attributes))
            EmptyWide(path + L"\\");
        // A junction or a folder link goes with RemoveDirectory, a file link with
        // DeleteFile: both remove the link and leave its target alone.
        if (IsFolder(item.attributes))
            RemoveDirectoryW(path.c_str());
        else
            DeleteFileW(path.c_str());
    }
}

void CopyWide(const std::wstring& source, const std::wstring& target) {
    for (const FolderItem& item : ListFolder(source)) {
        if (IsLink(item.attributes))
            continue;
        std::wstring from = source + item.name, to = target + item.name;
        // Nothing is written through a link that is already in the target either.
        DWORD existing = GetFileAttributesW(to.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES && IsLink(existing))
            continue;
        if (IsFolder(item.attributes)) {
            CreateDirectoryW(to.c_str(), nullptr);
            CopyWide(from + L"\\", to + L"\\");
        } else {
            CopyFileW(from.c_str(), to.c_str(), FALSE);
        }
    }
}

std::wstring WithBackslash(std::wstring path) {
    if (path.empty() || (path.back() != L'\\' && path.back() != L'/'))
        path.push_back(L'\\');
    return path;
}

}  // namespace

void EmptyFolder(const std::string& folder, bool removeSelf) {
    // An empty path would name the root of the current drive.
    if (folder.empty())
        return;
    std::wstring wide = ToWide(folder);
    EmptyWide(WithBackslash(wide));
    if (removeSelf)
        RemoveDirectoryW(wide.c_str());
}

void CopyFolderTree(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty())
        return;
    CopyWide(WithBackslash(ToWide(source)), WithBackslash(ToWide(target)));
}
