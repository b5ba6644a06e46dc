#include "install/install_steps.h"

#include <windows.h>

#include <shellapi.h>

#include "archive/unzip_win.h"
#include "frame/app_win.h"
#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/text.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "install/folder_tree.h"
#include "install/install_plan.h"
#include "platform/wide_win.h"

namespace {

// Set while an installation runs: its message boxes dispatch messages, and a drop handled
// inside one would start a second installation on the same scratch folder.
bool installationRunning = false;

struct RunningFlag {
    RunningFlag() { installationRunning = true; }
    ~RunningFlag() { installationRunning = false; }
};

InstallOutcome Fail(const std::string& reason) {
    InstallOutcome outcome;
    outcome.event = InstallEvent::Failure;
    outcome.reason = reason;
    return outcome;
}

std::string ScratchFolder() {
    return programFolder + "qbtemp";
}

InstallOutcome FailAndEmptyScratch(const std::string& reason) {
    EmptyFolder(ScratchFolder(), false);
    return Fail(reason);
}

enum class TargetState { Created, Replace, Declined, Failed };

// Creates the target folder (one level), or asks before replacing an existing one and
// empties it on Yes. A file of that name is not a folder that exists: creation failed.
TargetState PrepareTarget(const std::string& target, const std::string& droppedPath) {
    std::wstring wide = ToWide(target);
    if (CreateDirectoryW(wide.c_str(), nullptr))
        return TargetState::Created;
    bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (!exists || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TargetState::Failed;
    int answer = MessageBoxW(nullptr, ToWide("既に存在しています。新たに上書きしてよろしいですか？").c_str(),
                             ToWide(droppedPath).c_str(), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return TargetState::Declined;
    EmptyFolder(target.substr(0, target.size() - 1), false);
    return TargetState::Replace;
}

InstallOutcome InstallInto(const std::string& target,
                           const std::string& droppedPath,
                           const InstallDescription& description,
                           const char* creationError) {
    switch (PrepareTarget(target, droppedPath)) {
        case TargetState::Declined:
            return FailAndEmptyScratch("artificial");
        case TargetState::Failed:
            ReportError(droppedPath, creationError);
            return FailAndEmptyScratch("extraction");
        case TargetState::Created:
        case TargetState::Replace:
            break;
    }
    CopyFolderTree(ScratchFolder() + "\\", target);
    EmptyFolder(ScratchFolder(), false);
    InstallOutcome outcome;
    outcome.event = InstallEvent::Complete;
    outcome.description = description;
    return outcome;
}

}  // namespace

InstallOutcome RunInstallSteps(const std::string& droppedPath) {
    if (installationRunning) {
        InstallOutcome ignored;
        ignored.event = InstallEvent::Ignored;
        return ignored;
    }
    RunningFlag running;
    std::string fileName = SplitModulePath(droppedPath).fileName;
    if (!HasArchiveExtension(fileName))
        return Fail("unsupported");
    EmptyFolder(ScratchFolder(), false);
    std::string copy = ScratchFolder() + "\\" + fileName;
    CopyFileW(ToWide(droppedPath).c_str(), ToWide(copy).c_str(), FALSE);
    ShellExecuteW(nullptr, L"open", ToWide(programFolder + "qbsys\\hushzip.exe").c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
    std::string command = BuildUnZipCommandLine(copy, ScratchFolder() + "\\");
    char output[1024] = "";
    if (UnZip(mainWindow, command.c_str(), output, sizeof output) != 0)
        return FailAndEmptyScratch("extraction");
    DeleteFileW(ToWide(copy).c_str());

    InstallDescription description;
    std::string installTxt = ScratchFolder() + "\\install.txt";
    if (!ReadInstallTxt(installTxt, &description))
        return FailAndEmptyScratch("invalid");
    DeleteFileW(ToWide(installTxt).c_str());

    switch (ClassifyInstall(description, currentGhost.name)) {
        case InstallKind::Ghost: {
            InstallOutcome outcome =
                InstallInto(GhostInstallTarget(programFolder, description.directory), droppedPath, description,
                            "E0004:インストール先ghostフォルダを作成できませんでした。");
            if (outcome.event == InstallEvent::Complete)
                ListInstalledGhosts();
            return outcome;
        }
        case InstallKind::Shell: {
            InstallOutcome outcome =
                InstallInto(ShellInstallTarget(programFolder, currentGhost.dirName, description.directory), droppedPath,
                            description, "E0005:インストール先shellフォルダを作成できませんでした。");
            if (outcome.event == InstallEvent::Complete)
                ListShells();
            return outcome;
        }
        case InstallKind::Refuse: {
            EmptyFolder(ScratchFolder(), false);
            InstallOutcome outcome;
            outcome.event = InstallEvent::Refuse;
            outcome.description = description;
            return outcome;
        }
        case InstallKind::Invalid:
            break;
    }
    return FailAndEmptyScratch("invalid");
}
