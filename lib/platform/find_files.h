// Folder enumeration by wildcard pattern (find-first/find-next), Shift_JIS in and out.
#pragma once

#include <string>
#include <vector>

struct FoundFile {
    std::string name;  // file name only, as the file system spells it
    bool isDirectory = false;
};

// Every entry matching the pattern (a folder path ending in a wildcard file name, e.g.
// "C:\x\ghost\*.*"), in the order the file system returns them, "." and ".." included
// when they match. Empty when nothing matches or the folder does not exist.
std::vector<FoundFile> FindFiles(const std::string& pattern);
