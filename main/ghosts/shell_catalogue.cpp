#include "ghosts/shell_catalogue.h"

#include "frame/frame.h"
#include "frame/line_reader.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/surface_store.h"
#include "platform/files.h"
#include "platform/find_files.h"

std::vector<ShellInfo> shellList;

namespace {
std::string GhostFolder() {
    return programFolder + "ghost\\" + currentGhost.dirName;
}
}  // namespace

ShellInfo ParseShellDescript(const std::string& shellFolder, const std::string& bytes) {
    ShellInfo shell;
    shell.dirName = shellFolder;
    bool wideAuthor = false;  // craftmanw wins over craftman in either order
    ForEachKeyValue(bytes, [&](const std::string& key, const std::string& value) {
        if (key == "name") {
            shell.name = value;
        } else if (key == "craftman" && !wideAuthor) {
            shell.craftman = value;
        } else if (key == "craftmanw") {
            shell.craftman = value;
            wideAuthor = true;
        }
    });
    return shell;
}

bool IsUsableShell(const ShellInfo& shell) {
    return !shell.dirName.empty() && !shell.name.empty() && !shell.craftman.empty();
}

std::string ParseGhostProfile(const std::string& bytes, const std::string& fallback) {
    std::string shell = fallback;
    ForEachKeyValue(bytes, [&](const std::string& key, const std::string& value) {
        if (key == "lastshell")
            shell = value;
    });
    return shell;
}

void ReadShellDescript(const std::string& shellFolder) {
    std::string bytes;
    if (!ReadSmallTextFile(GhostFolder() + "\\shell\\" + shellFolder + "\\descript.txt", bytes))
        return;
    ShellInfo shell = ParseShellDescript(shellFolder, bytes);
    if (IsUsableShell(shell))
        shellList.push_back(std::move(shell));
}

void ListShells() {
    shellList.clear();
    for (const FoundFile& entry : FindFiles(GhostFolder() + "\\shell\\*.*")) {
        if (entry.name == "." || entry.name == ".." || !entry.isDirectory)
            continue;
        ReadShellDescript(entry.name);
    }
}

void ReadGhostProfile() {
    currentShellDir = "master";
    std::string bytes;
    if (ReadSmallTextFile(GhostFolder() + "\\qbprofile.txt", bytes))
        currentShellDir = ParseGhostProfile(bytes, "master");
}

void SaveGhostProfile() {
    // Binary with an explicit CR LF: the exact bytes a text-mode write gives on Windows.
    ScopedFile file(OpenFile(GhostFolder() + "\\qbprofile.txt", "wb"));
    if (!file)
        return;
    std::string line = "lastshell," + currentShellDir + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file.get());
}
