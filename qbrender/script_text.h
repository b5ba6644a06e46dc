// A script file's bytes as the program text the comic pipeline reads.
#pragma once

#include <string>

// Shift_JIS bytes are taken as they are; UTF-8 (when `utf8` is set or the bytes begin
// with a UTF-8 byte order mark) is converted, characters without a Shift_JIS form becoming
// the geta mark. CR and LF bytes are dropped: a file's line ends only lay the script out
// (a balloon's line break is written \n). False, with `script` empty, when bytes said to
// be UTF-8 are not.
bool DecodeScriptBytes(const std::string& bytes, bool utf8, std::string& script);
