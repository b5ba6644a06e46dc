// UTF-8 text turned into the program's Shift_JIS text. The u8 literals are UTF-8 bytes;
// the plain ones are Shift_JIS (the sources are compiled with code page 932).
#include <gtest/gtest.h>

#include "frame/charset.h"
#include "frame/charset_table.h"
#include "frame/text.h"
#include "shiori/requests.h"

namespace {

std::string Missing() {
    return kMissingCharacter;
}

std::string EncodeUtf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Whole characters only: single bytes of the one-byte ranges, or a lead and a trail byte.
bool IsWellFormedShiftJis(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSingleByteChar(c)) {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || !((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)))
            return false;
        unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            return false;
        i += 2;
    }
    return true;
}

}  // namespace

TEST(Utf8ToShiftJis, ConvertsNamesAndReplacesWhatShiftJisLacks) {
    struct Case {
        std::string utf8;
        std::string sjis;
    } cases[] = {
        {u8"テストゴースト", "テストゴースト"},
        {u8"name,さくら\r\n", "name,さくら\r\n"},
        {u8"ソ表能", "ソ表能"},  // second bytes 0x5C, as in Shift_JIS itself
        {u8"\\n\\e", "\\n\\e"},
        {u8"ｱｲ", "ｱｲ"},             // half-width katakana stay one byte each
        {u8"😀x", Missing() + "x"},  // outside the Basic Multilingual Plane
        {u8"é", Missing()},
        {u8"¥n", Missing() + "n"},  // no best fit: a yen sign must not become a tag's backslash
        {u8"‾", Missing()},
        {"\xC2\x80", Missing()},        // U+0080 would be a lone lead byte
        {u8"¢£¬", "¢£¬"},               // JIS forms of the signs, as Windows maps them
        {u8"〜", Missing()},            // the JIS wave dash has no form on Windows either
        {u8"ⅰ纊", "\xFA\x40\xFA\x5C"},  // IBM extensions, where Windows puts them
        {u8"葛\U000E0100", "葛"},       // variation selectors are dropped
        {u8"❤\uFE0F", Missing()},
        {"\xEF\xBB\xBF"
         "a",
         "a"},  // byte order mark
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(Utf8ToShiftJis(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.sjis) << c.utf8;
    }
}

TEST(Utf8ToShiftJis, RefusesMalformedUtf8) {
    const char* cases[] = {
        "\x80",              // stray continuation byte
        "\xE3\x83",          // cut sequence
        "\xC0\xAF",          // overlong "/"
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\x83\x65\x83\x58",  // Shift_JIS "テス"
        "ok\xFF",
    };
    for (const char* bytes : cases) {
        std::string out = "stale";
        EXPECT_FALSE(IsValidUtf8(bytes)) << bytes;
        EXPECT_FALSE(Utf8ToShiftJis(bytes, out)) << bytes;
        EXPECT_EQ(out, "");
    }
}

TEST(Utf8ToShiftJis, EveryCharacterBecomesWholeShiftJisThatReadsBack) {
    for (uint32_t cp = 0x80; cp <= 0x10FFFF; cp += cp < 0x10000 ? 1 : 0x3FF) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string sjis;
        ASSERT_TRUE(Utf8ToShiftJis(EncodeUtf8(cp) + "\\", sjis)) << cp;
        // The backslash after it is still a one-byte character of its own.
        ASSERT_TRUE(IsWellFormedShiftJis(sjis)) << std::hex << cp;
        ASSERT_EQ(sjis.back(), '\\');
        ASSERT_TRUE(sjis.size() == 1 || sjis.size() == 2 || sjis.size() == 3) << std::hex << cp;
        if (sjis.size() == 1)
            continue;  // a dropped variation selector
        std::string back = ShiftJisToUtf8(sjis.substr(0, sjis.size() - 1));
        bool jisForm = cp == 0xA2 || cp == 0xA3 || cp == 0xAC;
        if (sjis.compare(0, 2, kMissingCharacter) != 0 && !jisForm) {
            EXPECT_EQ(back, EncodeUtf8(cp)) << std::hex << cp;
        }
    }
}

TEST(ShiftJisToUtf8, DecodesAndMarksWhatIsNotACharacter) {
    EXPECT_EQ(ShiftJisToUtf8("テスト\\0ｱ"), u8"テスト\\0ｱ");
    EXPECT_EQ(ShiftJisToUtf8("ソ"), u8"ソ");
    EXPECT_EQ(ShiftJisToUtf8("a\x82"), u8"a\uFFFD");  // cut at the end
    EXPECT_EQ(ShiftJisToUtf8("\x80"
                             "a"),
              u8"\uFFFD"
              "a");  // no character, the next byte stands
    EXPECT_EQ(ShiftJisToUtf8("\x85\x40"
                             "b"),
              u8"\uFFFD@b");  // an empty code
}

TEST(DeclaresUtf8, LooksForTheCharsetLineOrAByteOrderMark) {
    struct Case {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"charset,UTF-8\r\nname,x\r\n", true},
        {"name,x\ncharset,utf-8", true},  // any line, any case
        {"charset,Utf-8,extra\n", true},
        {"\xEF\xBB\xBFname,x\n", true},
        {"charset,Shift_JIS\n", false},
        {"charset, UTF-8\n", false},  // nothing is trimmed
        {"Charset,UTF-8\n", false},   // keys are exact
        {"charset,UTF8\n", false},
        {"name,charset,UTF-8\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeclaresUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(ConvertKeyFileText, ConvertsDeclaredUtf8AndLeavesTheRest) {
    std::string utf8 = u8"charset,UTF-8\r\nname,ゴースト😀\r\n";
    EXPECT_EQ(ConvertKeyFileText(utf8), KeyFileCharset::Utf8);
    EXPECT_EQ(utf8, "charset,UTF-8\r\nname,ゴースト" + Missing() + "\r\n");

    std::string sjis = "charset,Shift_JIS\r\nname,ゴースト\r\n";
    EXPECT_EQ(ConvertKeyFileText(sjis), KeyFileCharset::ShiftJis);
    EXPECT_EQ(sjis, "charset,Shift_JIS\r\nname,ゴースト\r\n");

    // Declared UTF-8 but written in Shift_JIS: read as it is.
    std::string broken = "charset,UTF-8\r\nname,ゴースト\r\n";
    EXPECT_EQ(ConvertKeyFileText(broken), KeyFileCharset::BrokenUtf8);
    EXPECT_EQ(broken, "charset,UTF-8\r\nname,ゴースト\r\n");
}

TEST(ProtocolTextToShiftJis, ConvertsOnlyTextsWhoseHeadersSayUtf8) {
    std::string answer = u8"SHIORI/3.0 200 OK\r\nCharset: UTF-8\r\nValue: \\0こんにちは\\e\r\n\r\n";
    EXPECT_TRUE(HeadersDeclareUtf8(answer));
    EXPECT_EQ(GetHeader(ProtocolTextToShiftJis(answer), "Value"), "\\0こんにちは\\e");

    std::string lower = u8"SHIORI/3.0 200 OK\r\nCharset: utf-8\r\nValue: ｱ\r\n\r\n";
    EXPECT_EQ(ProtocolTextToShiftJis(lower), "SHIORI/3.0 200 OK\r\nCharset: utf-8\r\nValue: ｱ\r\n\r\n");

    const char* unchanged[] = {
        "SHIORI/3.0 200 OK\r\nCharset: Shift_JIS\r\nValue: ソ\r\n\r\n",
        "SHIORI/3.0 200 OK\r\nValue: Charset: UTF-8\r\n\r\n",              // inside another header's value
        "SHIORI/3.0 200 OK\r\n\r\nCharset: UTF-8\r\n",                     // after the headers
        "SHIORI/3.0 200 OK\r\nCharset: UTF-8\r\nValue: \x83\x5C\r\n\r\n",  // says UTF-8, is not
    };
    for (const char* text : unchanged)
        EXPECT_EQ(ProtocolTextToShiftJis(text), text) << text;
}
