// Setting the program's state up for one ghost as the window would run it: its record,
// its shells, the shell to draw with, the panel backgrounds. Each step says what failed in
// `error` (for "qbrender: " + error) and returns false.
#pragma once

#include <string>

// The folder qbrender.exe lives in, ending with a backslash.
std::string ExecutableFolder();

// Whether the path names an existing folder.
bool IsFolder(const std::string& path);

// Makes the ghost at `ghostArg` (a folder, or the name of a folder in `exeFolder` +
// "ghost\") the current ghost: programFolder, currentGhost, its shell list and the shell
// its profile names.
bool SetUpGhost(const std::string& ghostArg, const std::string& exeFolder, std::string& error);

// Makes the shell named by `shellArg` (a folder or a shell's name) the current shell.
bool ChooseShell(const std::string& shellArg, std::string& error);

// LoadShell without touching the user's files or screen: its error report comes back in
// `error` instead of a box, and the ghost profile that the failed load rewrites on its
// way out is put back as it was.
bool LoadShellQuietly(std::string& error);
