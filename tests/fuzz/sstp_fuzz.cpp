// Whatever a TCP client sends: one well-formed SSTP answer, never anything else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ghosts/ghost_catalogue.h"
#include "interop/sstp.h"
#include "interop/sstp_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    currentGhost.name = "ghost";
    SstpReceived state = ClassifySstpBytes(bytes);
    if (state == SstpReceived::TooLarge && bytes.size() <= kMaxSstpRequest)
        std::abort();
    SstpRequest request;
    bool parsed = ParseSstpRequest(bytes, request);
    if (parsed && (request.methodName.empty() || request.version.compare(0, 2, "1.") != 0))
        std::abort();
    std::string answer = AnswerSstpRequest(bytes);
    size_t end = answer.find("\r\n\r\n");
    if (answer.compare(0, 9, "SSTP/1.1 ") != 0 || end == std::string::npos ||
        answer.compare(answer.size() - 2, 2, "\r\n") != 0)
        std::abort();
    if (!parsed && answer.compare(9, 3, "400") != 0)
        std::abort();
    return 0;
}
