#include "frame/text.h"

#include <gtest/gtest.h>

#include <climits>

using Fields = std::vector<std::string>;

TEST(SplitText, KeepsEmptyFieldsAndRespectsCharacterBoundaries) {
    struct Case {
        std::string text, delimiter;
        Fields expected;
    } cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},
        {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {}},
        {"表,x", ",", {"表", "x"}},
        {"表", "\\", {"表"}},            // 0x95 0x5C: the trail byte is not a backslash
        {"表\\表", "\\", {"表", "表"}},
        {"a\x01\x02" "b\x01\x02", "\x01\x02", {"a", "b", ""}},
        {"\x82", ",", {"\x82"}},           // lone lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitText(c.text, c.delimiter), c.expected) << c.text;
}

TEST(IsSingleByteAt, WalksCharactersFromTheStart) {
    const std::string text = "a\x82\xA0" "b";  // a, あ, b
    EXPECT_TRUE(IsSingleByteAt(text, 0));
    EXPECT_FALSE(IsSingleByteAt(text, 1));
    EXPECT_FALSE(IsSingleByteAt(text, 2));
    EXPECT_TRUE(IsSingleByteAt(text, 3));
    EXPECT_FALSE(IsSingleByteAt(text, 4));
    EXPECT_TRUE(IsSingleByteChar(0xA1));
    EXPECT_TRUE(IsSingleByteChar(0xDF));
    EXPECT_FALSE(IsSingleByteChar(0x80));
    EXPECT_FALSE(IsSingleByteChar(0xE0));
}

TEST(FindSingleByte, SkipsMatchesInsideTwoByteCharacters) {
    const std::string text = "表]a]";  // 0x95 0x5C ] a ]
    EXPECT_EQ(FindSingleByte(text, "]", 0), 2u);
    EXPECT_EQ(FindSingleByte(text, "]", 3), 4u);
    EXPECT_EQ(FindSingleByte("表", "\\", 0), std::string::npos);
    EXPECT_EQ(FindSingleByte("x\\y", "\\y", 0), 1u);
    EXPECT_EQ(FindSingleByte("abc", "d", 0), std::string::npos);
    EXPECT_EQ(FindSingleByte("abc", "c", 9), std::string::npos);
}

TEST(Numbers, TextRoundTripsAndSaturates) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(7), "7");
    EXPECT_EQ(IntToText(-12), "-12");
    EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToText(INT32_MAX), "2147483647");
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42},       {" 1", 1},       {"\t-5x", -5},   {"+3", 3},
                 {"abc", 0},       {"", 0},         {"- 1", 0},      {"007", 7},
                 {"99999999999", INT32_MAX},        {"-99999999999", INT32_MIN},
                 {"-2147483648", INT32_MIN},        {"2147483648", INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(SplitModulePath, FolderKeepsItsBackslash) {
    auto p = SplitModulePath("C:\\Program Files\\Quibbet\\quibbet.exe");
    EXPECT_EQ(p.folder, "C:\\Program Files\\Quibbet\\");
    EXPECT_EQ(p.fileName, "quibbet.exe");
    // A folder name ending in a trail byte 0x5C (表) is not cut there.
    p = SplitModulePath("C:\\表\\q.exe");
    EXPECT_EQ(p.folder, "C:\\表\\");
    EXPECT_EQ(p.fileName, "q.exe");
    p = SplitModulePath("C:\\a表");
    EXPECT_EQ(p.folder, "C:\\");
    EXPECT_EQ(p.fileName, "a表");
}

TEST(Random, MatchesThePublishedGenerator) {
    SeedRandom(5489u);
    EXPECT_DOUBLE_EQ(RandomUnit(), 3499211612.0 / 4294967296.0);
    SeedRandom(1);
    double first = RandomUnit();
    SeedRandom(1);
    EXPECT_EQ(RandomUnit(), first);
    for (int i = 0; i < 1000; ++i) {
        double r = RandomUnit();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}
