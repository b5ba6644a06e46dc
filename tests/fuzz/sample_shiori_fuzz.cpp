// The sample ghost's module over arbitrary bytes: the input up to its first NUL byte is
// the talk file, every later NUL-separated piece a request. Whatever comes in, every
// answer must be one well-formed response whose Value, if any, sits on one line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shiori.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void CheckResponse(const std::string& response) {
    Check(response.compare(0, 11, "SHIORI/3.0 ") == 0, "status line");
    Check(response.size() >= 4 && response.compare(response.size() - 4, 4, "\r\n\r\n") == 0, "ends with an empty line");
    // Exactly one empty line: the one at the end.
    Check(response.find("\r\n\r\n") == response.size() - 4, "no header line breaks early");
    Check(response.find('\n') == response.find("\r\n") + 1, "line ends are CR LF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    kotoha::ModuleState state;
    kotoha::StartModule(state, input.substr(0, cut), 0, 1);
    // Every entry the talk file holds is asked for once, with and without references.
    for (const kotoha::Entry& entry : std::vector<kotoha::Entry>(state.dictionary.entries)) {
        for (const char* references :
             {"", "Reference0: 0\r\nReference1: \\e\r\nReference3: 1\r\nReference4: Head\r\n"}) {
            std::string request = "GET SHIORI/3.0\r\nID: " + entry.id + "\r\n" + references + "\r\n";
            if (entry.id.find_first_of("\r\n") == std::string::npos)
                CheckResponse(kotoha::AnswerRequest(state, request, 61000));
        }
    }
    while (cut != std::string::npos) {
        size_t next = input.find('\0', cut + 1);
        std::string request = input.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
        CheckResponse(kotoha::AnswerRequest(state, request, 0));
        cut = next;
    }
    return 0;
}
