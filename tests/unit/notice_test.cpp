// The message window's notice text, prepared from its command line.
#include "../../quibbetmsg/notice.h"

#include <gtest/gtest.h>

TEST(PrepareNotice, TurnsBackslashNIntoLineBreaksOnlyAtWholeCharacters) {
    struct Case {
        std::string commandLine, expected;
    } cases[] = {
        {"Quibbet 起動中です...\\n\\nゴースト / 作者", "Quibbet 起動中です...\r\n\r\nゴースト / 作者"},
        {"", ""},
        {"\\n", "\r\n"},
        {"a\\\\n", "a\\\r\n"},  // the second backslash starts the pair
        {"\\", "\\"},           // a lone backslash at the end
        {"表n", "表n"},         // 0x95 0x5C is one character, not a backslash
        {"ソ\\n", "ソ\r\n"},
        {"ｶ\\n", "ｶ\r\n"},  // a half-width kana is a one-byte character
        {"\\N", "\\N"},     // case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrepareNotice(c.commandLine), c.expected) << c.commandLine;
}

TEST(PrepareNotice, KeepsAtMost1023BytesWithoutSplittingACharacter) {
    const std::string ascii(1100, 'x');
    EXPECT_EQ(PrepareNotice(ascii), std::string(1023, 'x'));

    std::string kanji;
    for (int i = 0; i < 600; ++i)
        kanji += "あ";
    // 511 characters are 1022 bytes; the 512th would need bytes 1023 and 1024.
    EXPECT_EQ(PrepareNotice(kanji), kanji.substr(0, 1022));
    EXPECT_EQ(PrepareNotice("x" + kanji), "x" + kanji.substr(0, 1022));

    // A line break that straddles the cut is not made from half a pair.
    EXPECT_EQ(PrepareNotice(std::string(1022, 'x') + "\\n"), std::string(1022, 'x') + "\\");
}
