#include "setup_win.h"

#include <windows.h>

#include "frame/charset.h"
#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/text.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "platform/files.h"
#include "platform/wide_win.h"
#include "render_paths.h"

namespace {

std::string reportedMessage;

void KeepReport(const std::string&, const std::string& message) {
    reportedMessage = message;
}

std::string FullPath(const std::string& path) {
    std::wstring wide = ToWide(path);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return std::string();
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    full.resize(n);
    return FromWide(full);
}

std::string GhostFolder() {
    return programFolder + "ghost\\" + currentGhost.dirName;
}

}  // namespace

std::string ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return SplitModulePath(FromWide(path)).folder;
}

bool IsFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SetUpGhost(const std::string& ghostArg, const std::string& exeFolder, std::string& error) {
    std::string folder = FullPath(ghostArg);
    // A bare name that is no folder here may be a ghost installed beside qbrender.
    if (!IsFolder(folder) && ghostArg.find_first_of("\\/:") == std::string::npos)
        folder = FullPath(exeFolder + "ghost\\" + ghostArg);
    GhostLocation location = LocateGhostFolder(folder);
    std::string descript;
    if (!IsFolder(folder) || location.dirName.empty() ||
        !ReadKeyFile(folder + "\\ghost\\master\\descript.txt", descript)) {
        error = "no ghost at " + ghostArg + " (a ghost folder holds ghost\\master\\descript.txt)";
        return false;
    }
    GhostInfo ghost = ParseGhostDescript(location.dirName, descript);
    if (!IsUsableGhost(ghost)) {
        error = "no ghost at " + ghostArg + " (its ghost\\master\\descript.txt gives no name)";
        return false;
    }
    programFolder = location.programFolder;
    currentGhost = ghost;
    ListShells();
    ReadGhostProfile();
    return true;
}

bool ChooseShell(const std::string& shellArg, std::string& error) {
    for (const ShellInfo& shell : shellList) {
        if (shell.dirName == shellArg) {
            currentShellDir = shell.dirName;
            return true;
        }
    }
    for (const ShellInfo& shell : shellList) {
        if (shell.name == shellArg) {
            currentShellDir = shell.dirName;
            return true;
        }
    }
    // A shell folder without a usable descript.txt is not listed, but loads all the same.
    if (IsFolder(GhostFolder() + "\\shell\\" + shellArg)) {
        currentShellDir = shellArg;
        return true;
    }
    error = "the ghost " + currentGhost.name + " has no shell " + shellArg;
    return false;
}

bool LoadShellQuietly(std::string& error) {
    const std::string ghostName = currentGhost.name;
    const std::string shell = currentShellDir;
    const std::string profilePath = GhostFolder() + "\\qbprofile.txt";
    std::string profile;
    const bool hadProfile = ReadWholeFile(profilePath, profile);
    reportedMessage.clear();
    errorReporter = KeepReport;
    const bool loaded = LoadShell();
    errorReporter = nullptr;
    if (loaded)
        return true;
    // The failed load unloaded the ghost, which saves its profile: undo that write.
    if (hadProfile) {
        ScopedFile file(OpenFile(profilePath, "wb"));
        if (file)
            std::fwrite(profile.data(), 1, profile.size(), file.get());
    } else {
        DeleteFileW(ToWide(profilePath).c_str());
    }
    error = "the shell " + shell + " of " + ghostName + " does not load: " + reportedMessage;
    return false;
}
