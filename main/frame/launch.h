// Starting other programs and opening addresses with the system's "open" verb.
#pragma once

#include <string>

// Starts the program at `path` (Shift_JIS) with `parameters`, shown; returns at once.
// Nothing is reported when it cannot start.
void LaunchProgram(const std::string& path, const std::string& parameters);
// Opens a web address or a folder with the user's default handler, shown normally. The
// caller has made sure what it opens cannot run a program.
void OpenWithShell(const std::string& address);
