// Starting other programs and opening addresses with the system's "open" verb.
#pragma once

#include <string>

// Starts the program at `path` (Shift_JIS) with `parameters`, shown; returns at once.
// Nothing is reported when it cannot start.
void LaunchProgram(const std::string& path, const std::string& parameters);
// Opens a web address with the user's default handler.
void OpenWebAddress(const std::string& address);
