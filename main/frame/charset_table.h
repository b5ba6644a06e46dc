// The code page 932 tables the text conversions use (generated: charset_table.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// {Unicode code point, CP932 code} sorted by code point; a code below 0x100 is one byte,
// any other is lead byte << 8 | trail byte. Only characters whose CP932 form stands for
// the same character; ASCII is not listed.
extern const uint16_t kUnicodeToCp932[][2];
extern const size_t kUnicodeToCp932Size;
// {CP932 code, Unicode code point} sorted by code; ASCII is not listed.
extern const uint16_t kCp932ToUnicode[][2];
extern const size_t kCp932ToUnicodeSize;
