// Entry names of ZIP archives, judged as bytes before anything is written. Folders are
// separated by "/" or by a one-byte "\"; names are UTF-8 when the entry says so and
// Shift_JIS otherwise (the ecosystem's archives come from Japanese Windows), where the
// second byte of a two-byte character is never a separator even when it is 0x5C.
#pragma once

#include <string>
#include <vector>

enum class NameProblem {
    None,
    Empty,         // no name, or only separators
    Absolute,      // starts with a separator
    Colon,         // a drive, an alternate data stream or any other colon
    DotDot,        // a ".." component
    Device,        // CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with or without extension
    TrailingDot,   // a component ending in a dot or a blank (Windows would drop them)
    ControlByte,   // a byte below 0x20 or 0x7F
    ReservedChar,  // < > " | ? * , which Windows refuses in names
    BadEncoding,   // invalid UTF-8, or a Shift_JIS lead byte without a valid second byte
};

struct EntryName {
    std::vector<std::string> components;  // none empty
    bool folder = false;                  // the name ended with a separator
};

// Splits and checks a name. Empty components inside the name ("a//b") are dropped.
NameProblem SplitEntryName(const std::string& name, bool utf8, EntryName* out);

// The components joined with "/", the form paths take from here on ("/" is never part of
// a two-byte character in either encoding).
std::string JoinEntryPath(const std::vector<std::string>& components, size_t count);

// A key under which names that Windows takes for the same file compare equal: one-byte
// ASCII letters folded to lower case, two-byte characters untouched. The file layer
// creates every file and folder only where nothing exists, which catches the rarer
// foldings (full-width and accented letters) when they are written.
std::string FoldEntryPath(const std::string& path, bool utf8);
