// SSTP requests as they arrive over TCP, and the answers sent back: pure text work. The
// socket side is sstp_listener_win.cpp; the answer is decided on the window thread by
// AnswerSstpRequest (sstp_answer.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A request longer than this is refused (413) without being read further.
constexpr size_t kMaxSstpRequest = 64 * 1024;

enum class SstpReceived { Incomplete, Complete, TooLarge };
// Whether the bytes received so far hold a whole request (up to and including its empty
// line), need more, or are already over the limit.
SstpReceived ClassifySstpBytes(const std::string& received);

enum class SstpMethod { Send, Notify, Execute, Other };

struct SstpHeader {
    std::string name;
    std::string value;
};

struct SstpRequest {
    SstpMethod method = SstpMethod::Other;
    std::string methodName;  // as written: "SEND", "GIVE", ...
    std::string version;     // after "SSTP/": "1.1"
    std::vector<SstpHeader> headers;
    bool utf8 = false;  // the request said "Charset: UTF-8"; the answer says so too
    std::string text;   // the whole request as program (Shift_JIS) text
};

// Parses one request. A request in UTF-8 is converted to Shift_JIS first, like a UTF-8
// ghost's files. False when it is not an SSTP request: no "METHOD SSTP/1.n" first line,
// or a header line without ": ".
bool ParseSstpRequest(const std::string& bytes, SstpRequest& request);

// The first header of that name (exact), or empty.
std::string FindSstpHeader(const SstpRequest& request, const std::string& name);

// "SSTP/1.1 <code> <reason>", then "Charset:" (UTF-8 when the request asked for it,
// otherwise Shift_JIS), the empty line, and the data lines (program text, converted to
// UTF-8 for a UTF-8 request), each ended by CR LF.
std::string BuildSstpResponse(int code, bool utf8, const std::vector<std::string>& data = {});
