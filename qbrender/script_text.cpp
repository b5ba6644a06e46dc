#include "script_text.h"

#include "frame/charset.h"

bool DecodeScriptBytes(const std::string& bytes, bool utf8, std::string& script) {
    script.clear();
    std::string text;
    if (utf8 || bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        if (!Utf8ToShiftJis(bytes, text))
            return false;
    } else {
        text = bytes;
    }
    // Neither byte can be the second byte of a Shift_JIS character, so dropping them
    // never splits one.
    script.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            script += c;
    return true;
}
