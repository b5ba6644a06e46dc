// The sample ghost's SHIORI/3.0 module without Windows: requests in, responses out.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dictionary.h"

namespace kotoha {

struct Request {
    std::string method;  // "GET" or "NOTIFY"
    std::string id;
    std::vector<std::string> references;  // Reference0, Reference1, ...; absent ones empty
};

// Reads a SHIORI/3.0 request. False for anything else: another protocol, a missing ID,
// a header line without "Name: value".
bool ParseRequest(const std::string& text, Request& request);

struct ModuleState {
    Dictionary dictionary;
    std::mt19937 random;
    uint32_t loadTick = 0;
};

// Starts the module over with a dictionary text (empty when the file is missing: the
// module then has nothing to say). Dictionary problems leave out only the bad lines.
void StartModule(ModuleState& state, const std::string& dictionaryText, uint32_t nowTick, uint32_t seed);

// The full response text to one request. nowTick is the system's millisecond tick.
std::string AnswerRequest(ModuleState& state, const std::string& requestText, uint32_t nowTick);

// The dictionary entry that answers a request: of the entries for its ID whose
// conditions all hold, the one with the most conditions (the first of equals); null
// when there is none.
Entry* FindEntry(Dictionary& dictionary, const Request& request);

// Fills the module's variables into a script. References are the user's or another
// program's words, so their backslashes are made harmless.
std::string FillVariables(const std::string& script, const Request& request, int count, uint32_t uptimeMinutes);

extern const char kModuleVersion[];

}  // namespace kotoha
