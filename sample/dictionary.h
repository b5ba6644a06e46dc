// The sample ghost's talk file: events with alternative scripts, and resource texts.
// The format is described in README.md beside this file.
#pragma once

#include <string>
#include <vector>

namespace kotoha {

// A test on one reference of a request: equal to a text, or (read as a number) below or
// above a number. A reference the request did not send counts as the empty text.
struct Condition {
    int reference = 0;
    char op = '=';  // '=', '<' or '>'
    std::string value;
};

struct Entry {
    std::string id;
    std::vector<Condition> conditions;
    int every = 1;  // answer only every n-th matching request
    std::vector<std::string> scripts;
    int line = 0;
    // Run-time state: how often the entry matched, how often it answered, the last script.
    int matches = 0;
    int answers = 0;
    int lastPick = -1;
};

struct Resource {
    std::string key;
    std::string value;
};

struct Dictionary {
    std::vector<Entry> entries;
    std::vector<Resource> resources;
};

struct DictionaryError {
    int line = 0;
    std::string message;
};

// Reads the whole dictionary text (Shift_JIS bytes, LF or CR LF lines). Everything that
// could be read is kept; returns false when some line was malformed, with the reasons.
bool ParseDictionary(const std::string& text, Dictionary& dictionary, std::vector<DictionaryError>& errors);

// Whether a variable name (the text inside "$(" and ")") is one the module fills.
bool IsKnownVariable(const std::string& name);

// Shift_JIS: a byte that starts a two-byte character.
inline bool IsLeadByte(unsigned char c) {
    return c >= 0x80 && !(c >= 0xA1 && c <= 0xDF);
}

}  // namespace kotoha
