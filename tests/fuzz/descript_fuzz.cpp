// Ghost and shell descript.txt and qbprofile.txt bytes, as found in downloaded archives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    GhostInfo ghost = ParseGhostDescript("folder", bytes);
    // A usable record always carries the three fields the menus and paths rely on.
    if (IsUsableGhost(ghost) && (ghost.name.empty() || ghost.shioriFile.empty() || ghost.dirName != "folder"))
        std::abort();
    ShellInfo shell = ParseShellDescript("shell", bytes);
    if (IsUsableShell(shell) && (shell.name.empty() || shell.craftman.empty()))
        std::abort();
    std::string profile = ParseGhostProfile(bytes, "master");
    if (profile.find('\n') != std::string::npos)
        std::abort();
    return 0;
}
