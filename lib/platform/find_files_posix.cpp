#include "platform/find_files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

// Native stand-in for the tests: the program builds Windows paths, so backslashes are
// taken as separators, and names match without regard to case as on Windows.
std::vector<FoundFile> FindFiles(const std::string& pattern) {
    std::vector<FoundFile> found;
    std::string path = pattern;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string mask = slash == std::string::npos ? path : path.substr(slash + 1);
    if (mask == "*.*")  // Windows reads "*.*" as every name, with or without a dot
        mask = "*";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        if (fnmatch(mask.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        struct stat info {};
        bool isDirectory = stat((folder + "/" + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        found.push_back({entry->d_name, isDirectory});
    }
    closedir(dir);
    return found;
}
