#include "ghosts/shell_catalogue.h"

#include "frame/charset.h"
#include "frame/frame.h"
#include "frame/line_reader.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/surface_store.h"
#include "platform/files.h"
#include "platform/find_files.h"

std::vector<ShellInfo> shellList;

namespace {

// A profile written in UTF-8, as read, and the shell it named: written back unchanged
// while that shell stays the current one, so a name with no Shift_JIS form survives.
std::string utf8Profile;
std::string utf8ProfileShell;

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
    if (!ReadKeyFile(GhostFolder() + "\\shell\\" + shellFolder + "\\descript.txt", bytes))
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
    utf8Profile.clear();
    std::string text, original;
    KeyFileCharset charset;
    if (!ReadKeyFile(GhostFolder() + "\\qbprofile.txt", text, charset, original))
        return;
    currentShellDir = ParseGhostProfile(text, "master");
    if (charset == KeyFileCharset::Utf8) {
        utf8Profile = original;
        utf8ProfileShell = currentShellDir;
    }
}

void SaveGhostProfile() {
    // Binary with an explicit CR LF: the exact bytes a text-mode write gives on Windows.
    std::string bytes = "lastshell," + currentShellDir + "\r\n";
    if (!utf8Profile.empty() && currentShellDir == utf8ProfileShell)
        bytes = utf8Profile;
    utf8Profile.clear();  // it belongs to the ghost being unloaded
    ScopedFile file(OpenFile(GhostFolder() + "\\qbprofile.txt", "wb"));
    if (file)
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}
