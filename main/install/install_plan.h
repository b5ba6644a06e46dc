// The installer's decisions that need no files: which drops are archives, the extraction
// command line, where an archive goes.
#pragma once

#include <string>

#include "install/install_txt.h"

// The file name's last three bytes are exactly "zip", "ZIP", "nar" or "NAR" (no dot needed).
bool HasArchiveExtension(const std::string& fileName);

// --i "archive" "outFolder" (the folder ends with its backslash, just before the quote).
std::string BuildUnZipCommandLine(const std::string& archivePath, const std::string& outFolder);

enum class InstallKind {
    Ghost,    // into the ghost folder, as <directory>
    Shell,    // into the running ghost's shell folder, as <directory>
    Refuse,   // a shell for another ghost
    Invalid,  // a type that is neither
};

// What a valid description installs as, given the running ghost's name (empty when none
// runs, which only an empty accept matches).
InstallKind ClassifyInstall(const InstallDescription& description, const std::string& currentGhostName);

// Targets, ending with a backslash.
std::string GhostInstallTarget(const std::string& programFolder, const std::string& directory);
std::string ShellInstallTarget(const std::string& programFolder,
                               const std::string& ghostDirName,
                               const std::string& directory);
