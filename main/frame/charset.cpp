#include "frame/charset.h"

#include <algorithm>
#include <cstdint>

#include "frame/charset_table.h"
#include "frame/line_reader.h"
#include "frame/trace.h"

// Written as bytes so the clang builds, which keep literals in UTF-8, agree.
const char kMissingCharacter[] = "\x81\xAC";

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr uint32_t kInvalid = 0xFFFFFFFF;

bool StartsWithByteOrderMark(const std::string& bytes) {
    return bytes.compare(0, 3, kByteOrderMark) == 0;
}

bool EqualsIgnoringAsciiCase(const std::string& text, size_t pos, size_t length, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (length != n || pos + n > text.size())
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[pos + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        char w = word[i];
        if (w >= 'A' && w <= 'Z')
            w = static_cast<char>(w - 'A' + 'a');
        if (c != w)
            return false;
    }
    return true;
}

// The code point starting at `pos`, advancing `pos` past it; kInvalid (and one byte
// consumed) for anything that is not well-formed UTF-8.
uint32_t NextCodePoint(const std::string& bytes, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char first = byte(pos);
    if (first < 0x80) {
        ++pos;
        return first;
    }
    size_t length;
    uint32_t cp;
    uint32_t minimum;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        cp = first & 0x1F;
        minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        cp = first & 0x0F;
        minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        cp = first & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kInvalid;
    }
    if (pos + length > bytes.size()) {
        ++pos;
        return kInvalid;
    }
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kInvalid;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += length;
    return cp;
}

bool IsVariationSelector(uint32_t cp) {
    return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

// Binary search of one of the generated tables; kInvalid when the key is not listed.
uint32_t LookUp(const uint16_t (*table)[2], size_t size, uint32_t key) {
    if (key > 0xFFFF)
        return kInvalid;
    const uint16_t(*end)[2] = table + size;
    auto it = std::lower_bound(table, end, key, [](const uint16_t(&pair)[2], uint32_t k) { return pair[0] < k; });
    return it != end && (*it)[0] == key ? (*it)[1] : kInvalid;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool DeclaresUtf8(const std::string& bytes) {
    if (StartsWithByteOrderMark(bytes))
        return true;
    LineReader reader(bytes);
    std::string line;
    while (reader.Next(line)) {
        std::vector<std::string> fields = SplitLineFields(line, 2);
        if (fields.size() == 2 && fields[0] == "charset" &&
            EqualsIgnoringAsciiCase(fields[1], 0, fields[1].size(), "utf-8"))
            return true;
    }
    return false;
}

bool IsValidUtf8(const std::string& bytes) {
    for (size_t pos = 0; pos < bytes.size();)
        if (NextCodePoint(bytes, pos) == kInvalid)
            return false;
    return true;
}

bool Utf8ToShiftJis(const std::string& utf8, std::string& sjis) {
    sjis.clear();
    std::string out;
    out.reserve(utf8.size());
    size_t pos = StartsWithByteOrderMark(utf8) ? 3 : 0;
    while (pos < utf8.size()) {
        uint32_t cp = NextCodePoint(utf8, pos);
        if (cp == kInvalid)
            return false;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        if (IsVariationSelector(cp))
            continue;
        uint32_t code = LookUp(kUnicodeToCp932, kUnicodeToCp932Size, cp);
        if (code == kInvalid) {
            out += kMissingCharacter;
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    sjis.swap(out);
    return true;
}

std::string ShiftJisToUtf8(const std::string& sjis) {
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    for (size_t i = 0; i < sjis.size();) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        uint32_t code = c;
        bool single = c >= 0xA1 && c <= 0xDF;
        if (!single && i + 1 < sjis.size())
            code = (code << 8) | static_cast<unsigned char>(sjis[i + 1]);
        uint32_t cp = single || code > 0xFF ? LookUp(kCp932ToUnicode, kCp932ToUnicodeSize, code) : kInvalid;
        if (cp == kInvalid) {
            AppendUtf8(out, 0xFFFD);
            ++i;  // the next byte may start a character of its own
            continue;
        }
        AppendUtf8(out, cp);
        i += single ? 1 : 2;
    }
    return out;
}

KeyFileCharset ConvertKeyFileText(std::string& bytes) {
    if (!DeclaresUtf8(bytes))
        return KeyFileCharset::ShiftJis;
    std::string converted;
    if (!Utf8ToShiftJis(bytes, converted))
        return KeyFileCharset::BrokenUtf8;
    bytes.swap(converted);
    return KeyFileCharset::Utf8;
}

bool ReadKeyFile(const std::string& path, std::string& text, KeyFileCharset& charset, std::string& original) {
    if (!ReadSmallTextFile(path, original))
        return false;
    text = original;
    charset = ConvertKeyFileText(text);
    if (charset == KeyFileCharset::BrokenUtf8)
        Trace("UTF-8として読めないためShift_JISとして読み取ります:" + path);
    return true;
}

bool ReadKeyFile(const std::string& path, std::string& text) {
    KeyFileCharset charset;
    std::string original;
    return ReadKeyFile(path, text, charset, original);
}

bool HeadersDeclareUtf8(const std::string& text) {
    const std::string name = "Charset: ";
    size_t pos = text.find("\r\n");
    while (pos != std::string::npos) {
        size_t start = pos + 2;
        size_t end = text.find("\r\n", start);
        size_t lineEnd = end == std::string::npos ? text.size() : end;
        if (lineEnd == start)
            return false;  // the empty line ends the headers
        if (text.compare(start, name.size(), name) == 0 &&
            EqualsIgnoringAsciiCase(text, start + name.size(), lineEnd - start - name.size(), "utf-8"))
            return true;
        pos = end;
    }
    return false;
}

std::string ProtocolTextToShiftJis(const std::string& text) {
    std::string converted;
    if (HeadersDeclareUtf8(text) && Utf8ToShiftJis(text, converted))
        return converted;
    return text;
}
