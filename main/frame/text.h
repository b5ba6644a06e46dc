// Text helpers shared by every subsystem. All texts are Shift_JIS byte strings:
// lengths and positions count bytes, comparisons are byte-wise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decimal text of a signed 32-bit value: "-12", "0", "-2147483648".
std::string IntToText(int32_t value);

// Reads a number the way the C library's decimal conversion does (leading blanks and a
// sign, stops at the first non-digit, no digits gives 0). Values past the 32-bit range
// saturate, as the Windows runtime does, instead of being undefined.
int32_t TextToInt(const std::string& text);

// The value clamped to the signed 32-bit range (sizes computed in 64 bits from hostile
// numbers are stored this way).
int32_t SaturateToInt32(int64_t value);

// Splits at every occurrence of `delimiter`, keeping empty fields. An empty text or
// delimiter gives no fields at all. A one-byte delimiter only matches where a one-byte
// character starts, so the second byte of a two-byte character never splits.
std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter);

// Whether the byte is a one-byte character (0x00-0x7F, 0xA1-0xDF).
bool IsSingleByteChar(unsigned char byte);

// Whether a one-byte character starts exactly at `pos`. Walks from the start of the
// text, because a byte alone cannot tell a trail byte from a character.
bool IsSingleByteAt(const std::string& text, size_t pos);

// First occurrence of `needle` at or after `start` that begins at a one-byte character,
// or std::string::npos.
size_t FindSingleByte(const std::string& text, const std::string& needle, size_t start = 0);

// Like FindSingleByte but walks the text only once, for callers that scan long texts
// repeatedly: the result equals FindSingleByte's for a needle starting with a one-byte
// character. `boundary` must be a character boundary at or before `start` (0 is always one).
size_t FindSingleByteFrom(const std::string& text, const std::string& needle, size_t start, size_t boundary);

struct ModulePath {
    std::string folder;    // drive and directory, ending with a backslash (or empty)
    std::string fileName;  // name and extension
};

// Splits a full Windows path into folder and file name. The last separator is looked
// for on character boundaries, so a Shift_JIS trail byte 0x5C is not a separator.
ModulePath SplitModulePath(const std::string& path);

// The shared MT19937 generator. Unseeded, it behaves as if seeded with 5489.
void SeedRandom(uint32_t seed);
// Next output scaled to [0, 1).
double RandomUnit();
