// install.txt: what an archive holds and where it belongs.
#pragma once

#include <string>

struct InstallDescription {
    std::string name;
    std::string type;  // "ghost" or "shell"; any other value is judged by the installer
    std::string directory;
    std::string accept;  // for a shell: the name of the ghost it belongs to
};

// Reads the file like the settings file (later lines win, exact keys). Valid when it can
// be opened, name, type and directory are set and directory is a plain folder name.
bool ReadInstallTxt(const std::string& path, InstallDescription* values);
// The pure half, over the file's bytes.
bool ParseInstallTxt(const std::string& bytes, InstallDescription* values);

// A single folder name: not empty, not "." or "..", no "\" (a Shift_JIS second byte 0x5C
// does not count), "/" or ":". It must not end in a dot or a blank either: Windows drops
// those, so "..." or " " would name the ghost folder itself, and emptying it before an
// overwrite would delete every installed ghost.
bool IsPlainFolderName(const std::string& directory);
