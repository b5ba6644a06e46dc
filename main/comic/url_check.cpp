#include "comic/url_check.h"

#include <cctype>

#include "frame/text.h"

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

// Bytes that RFC 3986 never allows in an address. The quote and the blanks matter most:
// browsers are started through a command line template such as "browser.exe" "%1".
bool IsForbiddenSingleByte(unsigned char c) {
    if (c <= 0x20 || c == 0x7F)
        return true;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsSafeBrowserAddress(const std::string& address) {
    size_t hostStart;
    if (StartsWithNoCase(address, "http://"))
        hostStart = 7;
    else if (StartsWithNoCase(address, "https://"))
        hostStart = 8;
    else
        return false;
    if (hostStart >= address.size())
        return false;
    char first = address[hostStart];
    if (first == '/' || first == '?' || first == '#' || first == ':' || first == '@')
        return false;
    // Walk by characters, so a double-byte character whose second byte is 0x5C or 0x7C
    // is not mistaken for a backslash or a bar.
    for (size_t i = 0; i < address.size();) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (IsSingleByteChar(c)) {
            if (IsForbiddenSingleByte(c))
                return false;
            ++i;
        } else {
            // Only well-formed pairs: a broken pair may convert to a lone quote or blank.
            if (c == 0x80 || c == 0xA0 || c >= 0xFD || i + 1 >= address.size())
                return false;
            unsigned char trail = static_cast<unsigned char>(address[i + 1]);
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
                return false;
            i += 2;
        }
    }
    return true;
}
