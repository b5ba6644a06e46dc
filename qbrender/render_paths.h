// The names qbrender reads and writes: page files, the strip, and where a ghost folder
// sits for the shell loader, which finds shells under programFolder + "ghost\" + dirName.
#pragma once

#include <cstdint>
#include <string>

#include "render_options.h"

// "page001.png" for page 1; four digits and more once the pages pass 999.
std::string PageFileName(int32_t number, PageFormat format);
// "strip.png" or "strip.jpg".
std::string StripFileName(PageFormat format);
// What a file is written as before it is renamed into place.
std::string PartialFileName(const std::string& name);

struct GhostLocation {
    std::string programFolder;  // ends with a backslash
    std::string dirName;        // programFolder + "ghost\" + dirName is the ghost's folder
};

// Places a ghost folder given by its full Windows path ("C:\x\ghost\kotoha", with or
// without a trailing backslash). A ghost inside a folder named ghost is placed there as
// the program would install it; any other is reached through "ghost\..\", which Windows
// resolves by the path's text alone. Empty fields when the path has no parent folder.
GhostLocation LocateGhostFolder(const std::string& fullPath);
