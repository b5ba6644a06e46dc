#include "install/install_plan.h"

bool HasArchiveExtension(const std::string& fileName) {
    if (fileName.size() < 3)
        return false;
    std::string extension = fileName.substr(fileName.size() - 3);
    return extension == "zip" || extension == "ZIP" || extension == "nar" || extension == "NAR";
}

std::string BuildUnZipCommandLine(const std::string& archivePath, const std::string& outFolder) {
    return "--i \"" + archivePath + "\" \"" + outFolder + "\"";
}

InstallKind ClassifyInstall(const InstallDescription& description, const std::string& currentGhostName) {
    if (description.type == "ghost")
        return InstallKind::Ghost;
    if (description.type != "shell")
        return InstallKind::Invalid;
    return description.accept == currentGhostName ? InstallKind::Shell : InstallKind::Refuse;
}

std::string GhostInstallTarget(const std::string& programFolder, const std::string& directory) {
    return programFolder + "ghost\\" + directory + "\\";
}

std::string ShellInstallTarget(const std::string& programFolder,
                               const std::string& ghostDirName,
                               const std::string& directory) {
    return programFolder + "ghost\\" + ghostDirName + "\\shell\\" + directory + "\\";
}
