// Bytes that claim to be UTF-8 (key files, SHIORI answers): whatever comes in, what goes
// out is whole Shift_JIS characters, with a backslash byte only where the text had one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/charset.h"
#include "frame/text.h"

namespace {

size_t CountBackslashes(const std::string& sjis) {
    size_t count = 0;
    for (size_t i = 0; i < sjis.size();) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (!IsSingleByteChar(c)) {
            if (i + 1 >= sjis.size())
                std::abort();  // a lone lead byte
            unsigned char trail = static_cast<unsigned char>(sjis[i + 1]);
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
                std::abort();
            i += 2;
            continue;
        }
        count += c == '\\';
        ++i;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string sjis;
    bool valid = IsValidUtf8(bytes);
    if (Utf8ToShiftJis(bytes, sjis) != valid)
        std::abort();
    if (valid) {
        size_t backslashes = 0;
        for (char c : bytes)
            backslashes += c == '\\';
        if (CountBackslashes(sjis) != backslashes)
            std::abort();
        // What the program says back in UTF-8 is UTF-8 again.
        if (!IsValidUtf8(ShiftJisToUtf8(sjis)))
            std::abort();
    } else if (!sjis.empty()) {
        std::abort();
    }
    if (!IsValidUtf8(ShiftJisToUtf8(bytes)))
        std::abort();
    std::string text = bytes;
    KeyFileCharset charset = ConvertKeyFileText(text);
    if ((charset == KeyFileCharset::Utf8) != (DeclaresUtf8(bytes) && valid) ||
        (charset != KeyFileCharset::Utf8 && text != bytes))
        std::abort();
    ProtocolTextToShiftJis(bytes);
    return 0;
}
