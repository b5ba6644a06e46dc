// The archive library's extraction entry, as the installer calls it.
#pragma once

#include <windows.h>

// Extracts the archive the command line names (--i "archive" "outfolder\") into the
// folder, with its folder structure. Returns 0 on success and the ArchiveError value
// otherwise; a short description of the outcome goes into `output` (NUL-terminated, cut
// to `outputSize`). No dialog is ever shown, so `owner` is not used.
int UnZip(HWND owner, const char* commandLine, char* output, DWORD outputSize);
