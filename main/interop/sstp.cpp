#include "interop/sstp.h"

#include "frame/charset.h"

namespace {

bool IsMethodChar(char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "METHOD SSTP/1.n" exactly: capital letters, one blank, the protocol and a version.
bool ParseRequestLine(const std::string& line, SstpRequest& request) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0)
        return false;
    for (size_t i = 0; i < blank; ++i)
        if (!IsMethodChar(line[i]))
            return false;
    const std::string protocol = "SSTP/1.";
    if (line.compare(blank + 1, protocol.size(), protocol) != 0)
        return false;
    size_t minor = blank + 1 + protocol.size();
    if (minor >= line.size())
        return false;
    for (size_t i = minor; i < line.size(); ++i)
        if (!IsDigit(line[i]))
            return false;
    request.methodName = line.substr(0, blank);
    request.version = line.substr(blank + 1 + 5);
    request.method = request.methodName == "SEND"      ? SstpMethod::Send
                     : request.methodName == "NOTIFY"  ? SstpMethod::Notify
                     : request.methodName == "EXECUTE" ? SstpMethod::Execute
                                                       : SstpMethod::Other;
    return true;
}

const char* ReasonPhrase(int code) {
    switch (code) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Request Entity Too Large";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Internal Server Error";
    }
}

}  // namespace

SstpReceived ClassifySstpBytes(const std::string& received) {
    size_t end = received.find("\r\n\r\n");
    if (end != std::string::npos && end + 4 <= kMaxSstpRequest)
        return SstpReceived::Complete;
    return received.size() > kMaxSstpRequest ? SstpReceived::TooLarge : SstpReceived::Incomplete;
}

bool ParseSstpRequest(const std::string& bytes, SstpRequest& request) {
    request = SstpRequest{};
    request.utf8 = HeadersDeclareUtf8(bytes);
    request.text = ProtocolTextToShiftJis(bytes);
    const std::string& text = request.text;
    size_t lineEnd = text.find("\r\n");
    if (!ParseRequestLine(text.substr(0, lineEnd), request))
        return false;
    // Header lines up to the empty line, or to the end of what was sent.
    for (size_t start = lineEnd; start != std::string::npos && start + 2 < text.size();) {
        start += 2;
        size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty())
            break;
        size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0)
            return false;
        request.headers.push_back({line.substr(0, colon), line.substr(colon + 2)});
        start = end;
    }
    return true;
}

std::string FindSstpHeader(const SstpRequest& request, const std::string& name) {
    for (const SstpHeader& header : request.headers)
        if (header.name == name)
            return header.value;
    return std::string();
}

std::string BuildSstpResponse(int code, bool utf8, const std::vector<std::string>& data) {
    std::string text = "SSTP/1.1 " + std::to_string(code) + " " + ReasonPhrase(code) + "\r\n";
    text += utf8 ? "Charset: UTF-8\r\n\r\n" : "Charset: Shift_JIS\r\n\r\n";
    for (const std::string& line : data)
        text += (utf8 ? ShiftJisToUtf8(line) : line) + "\r\n";
    return text;
}
