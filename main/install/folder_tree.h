// Emptying and copying folder trees for the installer. Neither ever follows a junction or
// symbolic link found inside the tree: such a link is removed as a link, or left out of a
// copy, and whatever it points at stays untouched. Single failures are ignored.
#pragma once

#include <string>

// Deletes every file and sub-folder of `folder` (a path without a final backslash), and
// the folder itself when `removeSelf` is set.
void EmptyFolder(const std::string& folder, bool removeSelf);

// Copies every file of `source` into `target` (both ending with a backslash; the target
// exists), replacing files of the same name, and recreates every sub-folder.
void CopyFolderTree(const std::string& source, const std::string& target);
