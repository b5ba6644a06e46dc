// qbrender's messages and its list of written files. Texts are program text (Shift_JIS):
// a console shows them through its wide API, whatever its code page; a redirected stream
// gets UTF-8 bytes.
#pragma once

#include <string>

// Writes the text and a line end to standard output.
void PrintLine(const std::string& text);
// Writes "qbrender: " + text and a line end to standard error.
void PrintError(const std::string& text);
