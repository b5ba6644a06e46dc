#include "archive/entry_names.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsSeparator(unsigned char c) {
    return c == '/' || c == '\\';
}

// Bytes of the UTF-8 character starting at `pos`, or 0 when it is not well formed
// (overlong forms, surrogates and values past U+10FFFF included: an overlong "/" is the
// classic way round a separator check).
size_t Utf8Length(const std::string& text, size_t pos) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80)
        return 1;
    size_t length;
    uint32_t value;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        unsigned char t = static_cast<unsigned char>(text[pos + i]);
        if ((t & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (t & 0x3F);
    }
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// Bytes of the Shift_JIS character starting at `pos`, or 0 when it is not one. Only the
// lead bytes of code page 932 (0x81-0x9F, 0xE0-0xFC) start two-byte characters there;
// 0x80, 0xA0 and 0xFD-0xFF are one-byte codes to Windows, and taking them for lead bytes
// would hide a following "\" from the separator check, so names holding them are refused.
size_t ShiftJisLength(const std::string& text, size_t pos) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
        return 1;
    if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || pos + 1 >= text.size())
        return 0;
    unsigned char t = static_cast<unsigned char>(text[pos + 1]);
    return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC) ? 2 : 0;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const std::string& text, size_t length, const char* word) {
    if (length != std::strlen(word))
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(text[i]) != LowerAscii(word[i]))
            return false;
    }
    return true;
}

// Windows opens a device for these names whatever extension follows, and also with
// blanks before the extension ("NUL .txt").
bool IsDeviceName(const std::string& component) {
    size_t base = component.find('.');
    if (base == std::string::npos)
        base = component.size();
    while (base > 0 && component[base - 1] == ' ')
        --base;
    for (const char* word : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (EqualsIgnoringCase(component, base, word))
            return true;
    }
    if (base < 4 || !(EqualsIgnoringCase(component, 3, "COM") || EqualsIgnoringCase(component, 3, "LPT")))
        return false;
    if (base == 4 && component[3] >= '0' && component[3] <= '9')
        return true;
    // COM¹, COM², COM³ (and LPT) in UTF-8: C2 B9, C2 B2, C2 B3.
    return base == 5 && component[3] == '\xC2' &&
           (component[4] == '\xB9' || component[4] == '\xB2' || component[4] == '\xB3');
}

}  // namespace

NameProblem SplitEntryName(const std::string& name, bool utf8, EntryName* out) {
    out->components.clear();
    out->folder = false;
    if (name.empty())
        return NameProblem::Empty;
    if (IsSeparator(static_cast<unsigned char>(name[0])))
        return NameProblem::Absolute;
    std::string current;
    size_t pos = 0;
    while (pos < name.size()) {
        size_t length = utf8 ? Utf8Length(name, pos) : ShiftJisLength(name, pos);
        if (length == 0)
            return NameProblem::BadEncoding;
        if (length > 1) {
            current.append(name, pos, length);
            pos += length;
            out->folder = false;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(name[pos++]);
        if (c < 0x20 || c == 0x7F)
            return NameProblem::ControlByte;
        if (c == ':')
            return NameProblem::Colon;
        if (std::strchr("<>\"|?*", c))
            return NameProblem::ReservedChar;
        if (IsSeparator(c)) {
            if (!current.empty())
                out->components.push_back(std::move(current));
            current.clear();
            out->folder = true;
        } else {
            current.push_back(static_cast<char>(c));
            out->folder = false;
        }
    }
    if (!current.empty())
        out->components.push_back(std::move(current));
    if (out->components.empty())
        return NameProblem::Empty;
    for (const std::string& component : out->components) {
        if (component == "..")
            return NameProblem::DotDot;
        if (component.back() == '.' || component.back() == ' ')
            return NameProblem::TrailingDot;
        if (IsDeviceName(component))
            return NameProblem::Device;
    }
    return NameProblem::None;
}

std::string JoinEntryPath(const std::vector<std::string>& components, size_t count) {
    std::string path;
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        if (i > 0)
            path.push_back('/');
        path += components[i];
    }
    return path;
}

std::string FoldEntryPath(const std::string& path, bool utf8) {
    std::string key = path;
    for (size_t pos = 0; pos < key.size();) {
        size_t length = utf8 ? Utf8Length(key, pos) : ShiftJisLength(key, pos);
        if (length == 1)
            key[pos] = LowerAscii(key[pos]);
        pos += length > 0 ? length : 1;
    }
    return key;
}
