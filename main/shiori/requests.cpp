#include "shiori/requests.h"

#include "frame/text.h"

namespace {

const char kFixedHeaders[] = "Sender: QUIBBET\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n";

std::string ReferenceLines(const ShioriItems& items) {
    std::string lines;
    for (size_t i = 1; i < items.size(); ++i)
        lines += "Reference" + IntToText(static_cast<int32_t>(i - 1)) + ": " + items[i] + "\r\n";
    return lines;
}

// Request line, the fixed headers, the identifier line under `idName` and the references.
std::string BuildWithReferences(const std::string& requestLine, const char* idName, const ShioriItems& items) {
    std::string text = requestLine + "\r\n" + kFixedHeaders;
    if (!items.empty())
        text += std::string(idName) + ": " + items[0] + "\r\n";
    return text + ReferenceLines(items) + "\r\n";
}

}  // namespace

std::string BuildShiori3Request(const std::string& method, const ShioriItems& items) {
    return BuildWithReferences(method + " SHIORI/3.0", "ID", items);
}

std::string BuildSentence22Request(const ShioriItems& items) {
    return BuildWithReferences("GET Sentence SHIORI/2.2", "Event", items);
}

std::string BuildSentence20Request(const ShioriItems& items) {
    std::string text = "GET Sentence SHIORI/2.0\r\nSender: User\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n";
    if (items.size() >= 3)
        text += "Sentence: " + items[2] + "\r\n";
    return text + "\r\n";
}

std::string BuildString25Request(const ShioriItems& items) {
    std::string text = std::string("GET String SHIORI/2.5\r\n") + kFixedHeaders;
    if (!items.empty())
        text += "ID: " + items[0] + "\r\n";
    return text + "\r\n";
}

std::string BuildOwnerGhostNameRequest(const std::string& ghostName) {
    return std::string("NOTIFY OwnerGhostName SHIORI/2.3\r\n") + kFixedHeaders + "Ghost: " + ghostName + "\r\n\r\n";
}

std::string GetHeader(const std::string& text, const std::string& name) {
    std::string key = name + ": ";
    size_t start = text.find(key);
    if (start == std::string::npos)
        return std::string();
    size_t valueStart = start + key.size();
    size_t end = text.find("\r\n", start);
    // A value with no line end after it runs to the end of the text.
    if (end == std::string::npos)
        end = text.size();
    return text.substr(valueStart, end - valueStart);
}

ShioriItems MakeHwndItems(int32_t windowNumber) {
    std::string number = IntToText(windowNumber) + "\x01";
    return {"hwnd", number + number, std::string("0\x08\x01")};
}
