#include "frame/text.h"

#include <climits>
#include <random>

std::string IntToText(int32_t value) {
    // Work in 64 bits so the smallest value has a positive counterpart.
    int64_t v = value;
    bool negative = v < 0;
    if (negative)
        v = -v;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
        v /= 10;
    } while (v != 0);
    return negative ? "-" + digits : digits;
}

int32_t TextToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;  // saturate; keeps going through the digits
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

int32_t SaturateToInt32(int64_t value) {
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool IsSingleByteChar(unsigned char byte) {
    return byte <= 0x7F || (byte >= 0xA1 && byte <= 0xDF);
}

bool IsSingleByteAt(const std::string& text, size_t pos) {
    size_t i = 0;
    while (i < text.size()) {
        bool single = IsSingleByteChar(static_cast<unsigned char>(text[i]));
        if (i == pos)
            return single;
        if (i > pos)
            return false;
        i += single ? 1 : 2;
    }
    return false;
}

size_t FindSingleByteFrom(const std::string& text, const std::string& needle, size_t start, size_t boundary) {
    if (needle.empty() || !IsSingleByteChar(static_cast<unsigned char>(needle[0])))
        return std::string::npos;
    size_t i = boundary;
    // Advance to the first character boundary at or after start.
    while (i < start && i < text.size())
        i += IsSingleByteChar(static_cast<unsigned char>(text[i])) ? 1 : 2;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSingleByteChar(c)) {
            if (text.compare(i, needle.size(), needle) == 0)
                return i;
            ++i;
        } else {
            i += 2;
        }
    }
    return std::string::npos;
}

size_t FindSingleByte(const std::string& text, const std::string& needle, size_t start) {
    return FindSingleByteFrom(text, needle, start, 0);
}

std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> fields;
    if (text.empty() || delimiter.empty())
        return fields;
    size_t fieldStart = 0;
    if (delimiter.size() == 1) {
        // One walk over the characters; a match counts only at a one-byte character.
        size_t i = 0;
        while (i < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (!IsSingleByteChar(c)) {
                i += 2;
                continue;
            }
            if (text[i] == delimiter[0]) {
                fields.push_back(text.substr(fieldStart, i - fieldStart));
                fieldStart = i + 1;
            }
            ++i;
        }
    } else {
        for (size_t p; (p = text.find(delimiter, fieldStart)) != std::string::npos;) {
            fields.push_back(text.substr(fieldStart, p - fieldStart));
            fieldStart = p + delimiter.size();
        }
    }
    fields.push_back(text.substr(fieldStart));
    return fields;
}

ModulePath SplitModulePath(const std::string& path) {
    size_t cut = 0;  // one past the last separator
    for (size_t i = 0; i < path.size();) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (!IsSingleByteChar(c)) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/' || (c == ':' && i == 1))
            cut = i + 1;
        ++i;
    }
    ModulePath result;
    result.folder = path.substr(0, cut);
    result.fileName = cut < path.size() ? path.substr(cut) : std::string();
    return result;
}

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}
}  // namespace

void SeedRandom(uint32_t seed) {
    Generator().seed(seed);
}

double RandomUnit() {
    return static_cast<double>(Generator()()) * (1.0 / 4294967296.0);
}
