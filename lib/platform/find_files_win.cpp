#include "platform/find_files.h"

#include <windows.h>

#include "platform/scoped_win.h"
#include "platform/wide_win.h"

std::vector<FoundFile> FindFiles(const std::string& pattern) {
    std::vector<FoundFile> found;
    WIN32_FIND_DATAW data{};
    ScopedFindHandle find(FindFirstFileW(ToWide(pattern).c_str(), &data));
    if (!find)
        return found;
    do {
        found.push_back({FromWide(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find.get(), &data));
    return found;
}
