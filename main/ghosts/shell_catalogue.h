// The running ghost's shells and its profile (the shell last in use).
#pragma once

#include <string>
#include <vector>

struct ShellInfo {
    std::string dirName;  // folder name under the ghost's shell\ folder
    std::string name;
    std::string craftman = "-";
};

// Shells of currentGhost in the order the file system listed them; menus address them by index.
extern std::vector<ShellInfo> shellList;

void ListShells();
// Appends the shell when its descript.txt opens and gives a name and an author.
void ReadShellDescript(const std::string& shellFolder);
// Sets currentShellDir from the ghost's qbprofile.txt ("master" without one).
void ReadGhostProfile();
// Writes "lastshell," + currentShellDir + CR LF into the ghost's qbprofile.txt.
void SaveGhostProfile();

// The pure halves.
ShellInfo ParseShellDescript(const std::string& shellFolder, const std::string& bytes);
bool IsUsableShell(const ShellInfo& shell);
// The shell a profile's bytes name: the last "lastshell" line's value, else `fallback`.
std::string ParseGhostProfile(const std::string& bytes, const std::string& fallback);
