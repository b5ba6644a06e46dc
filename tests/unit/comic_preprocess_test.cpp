#include <gtest/gtest.h>

#include "comic/preprocess.h"
#include "comic/url_check.h"

namespace {

PreprocessContext TestContext() {
    PreprocessContext context;
    context.sakuraName = "さくら";
    context.keroName = "うにゅう";
    context.shells = {{"master", "Master"}, {"second", "Second"}, {"same", "same"}};
    context.clock = "202403155090507";  // Friday 2024-03-15 09:05:07
    return context;
}

std::string Prep(const std::string& script, ScriptCommands* commands = nullptr) {
    return PreprocessScript(script, TestContext(), commands);
}

struct RewriteCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(PreprocessScript, Rewrites) {
    const RewriteCase cases[] = {
        {"synonyms", "\\h\\s5Hi\\u\\s[11]Yo", "\\p[0]\\s[5]Hi\\p[1]\\s[11]Yo"},
        {"digit speakers", "\\0A\\1B\\s0", "\\p[0]A\\p[1]B\\s[0]"},
        {"choice with comma", "\\q[Go,OnGo]", "\\q[OnGo]Go\\q"},
        {"choice without comma", "\\q[Go]", "\\q[]Go\\q"},
        {"choice splits at first comma", "\\q[a,b,c]x\\q[d,e]", "\\q[b,c]a\\qx\\q[e]d\\q"},
        {"unclosed choice", "\\q[Go,OnGo", "\\q[Go,OnGo"},
        // 0x83 0x5D is one character whose second byte is "]"; it must not close a tag.
        {"trail byte is no bracket in choice", "\\q[\x83\x5D,id]", "\\q[id]\x83\x5D\\q"},
        {"trail byte is no bracket in list B", "A\\_w[\x83\x5D]B", "AB"},
        {"trail byte only, list B kept",
         "A\\_w[\x83\x5D"
         "B",
         "A\\_w[\x83\x5D"
         "B"},
        {"end of script", "abc\\eDEF\\x", "abc"},
        {"wait", "A\\w9B", "AB"},
        {"wait at the end", "A\\w", "A"},
        {"wait takes a backslash", "\\w\\w9", "w9"},
        {"wait argument", "A\\_w[500]B", "AB"},
        {"_s with argument", "A\\_s[0,1]B", "AB"},
        {"_s alone", "A\\_sB", "AB"},
        {"list A", "\\-\\_n\\*\\z\\t\\_q\\_?\\+\\4\\5\\6\\_+\\_-X", "X"},
        {"list A leaves no tag behind", "a\\\\zzb", "ab"},
        {"list B all", "\\f[a]\\![raise,x]\\i[1]\\j[u]\\8[s]\\&[amp]\\__w[1]\\_m[m]\\b[2]X", "X"},
        {"list B unclosed after closed", "\\f[x]A\\f[y", "A\\f[y"},
        {"list B to first bracket", "\\f[a\\f[b]C]", "C]"},
        {"balloon clear", "A\\cB", "A\\xB"},
        {"star and half line", "\\![*]A\\n[half]B", "*A\\nB"},
        {"teach box", "A\\![open,teachbox]B\\__tC", "ABC"},
        {"names", "%selfname/%keroname/%username", "さくら/うにゅう/ユーザーさん"},
        {"clock", "%month/%day %hour:%minute:%second", "03/15 09:05:07"},
        {"only removable tags", "\\_w[1]\\t\\w5\\![raise,OnX]\\_q", ""},
        {"unknown tags stay", "\\_l[1,2]\\v", "\\_l[1,2]\\v"},
        {"empty", "", ""},
    };
    for (const RewriteCase& c : cases)
        EXPECT_EQ(Prep(c.in), c.out) << c.name;
}

TEST(PreprocessScript, InputBoxTakesFirstFieldOfFirstMarker) {
    ScriptCommands commands;
    EXPECT_EQ(Prep("\\![open,inputbox,OnAsk,100]Hi\\![open,inputbox,OnTwo]", &commands), "Hi\\`openinputbox[OnTwo]");
    EXPECT_TRUE(commands.openInputBox);
    EXPECT_EQ(commands.inputBoxParameter, "OnAsk");

    EXPECT_EQ(Prep("\\![open,inputbox,OnAsk", &commands), "\\`openinputbox[OnAsk");
    EXPECT_FALSE(commands.openInputBox);
}

TEST(PreprocessScript, CommunicateBoxOpensOnceForManyMarkers) {
    ScriptCommands commands;
    EXPECT_EQ(Prep("\\![open,communicatebox]A\\__cB\\![open,communicatebox]", &commands), "AB");
    EXPECT_TRUE(commands.openCommunicateBox);
    Prep("A", &commands);
    EXPECT_FALSE(commands.openCommunicateBox);
}

TEST(PreprocessScript, BrowserOpensOnlyFirstAndOnlyWebAddresses) {
    ScriptCommands commands;
    EXPECT_EQ(Prep("\\![open,browser,http://example.com/a,x]A\\![open,browser,https://b/]", &commands),
              "A\\`openbrowser[https://b/]");
    EXPECT_TRUE(commands.openBrowser);
    EXPECT_EQ(commands.browserAddress, "http://example.com/a");

    // The tag is consumed either way; a program path is never handed on.
    EXPECT_EQ(Prep("\\![open,browser,C:\\Windows\\System32\\calc.exe]X", &commands), "X");
    EXPECT_FALSE(commands.openBrowser);
    EXPECT_TRUE(commands.browserAddress.empty());
}

TEST(PreprocessScript, ShellChangeMatchesNameAndLoadsFolder) {
    ScriptCommands commands;
    EXPECT_EQ(Prep("\\![change,shell,Second]A\\![change,shell,Master]B", &commands), "AB");
    EXPECT_TRUE(commands.changeShell);
    EXPECT_EQ(commands.shellDir, "second");

    EXPECT_EQ(Prep("\\![change,shell,second]A", &commands), "A");  // a folder name is no shell name
    EXPECT_FALSE(commands.changeShell);
    EXPECT_EQ(Prep("\\![change,shell,same", &commands), "\\![change,shell,same");
    EXPECT_FALSE(commands.changeShell);
}

TEST(PreprocessScript, FormatsClockForVariables) {
    std::tm time = {};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 15;
    time.tm_wday = 5;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    EXPECT_EQ(FormatScriptClock(time), "202403155090507");

    PreprocessContext context;  // no names, no clock: empty replacements
    EXPECT_EQ(PreprocessScript("[%selfname|%hour]", context, nullptr), "[|]");
}

TEST(IsSafeBrowserAddress, OnlyAbsoluteWebAddresses) {
    const struct {
        std::string address;
        bool safe;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/path?q=1#frag", true},
        {"HTTPS://Example.com", true},
        {"http://例え.jp/表", true},  // double-byte characters, one with a 0x5C second byte
        {"http://example.com:8080/a%20b", true},
        {"", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http:example.com", false},
        {"ftp://example.com/", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"calc.exe", false},
        {"\\\\server\\share\\run.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {" http://example.com/", false},
        {"http://example.com/ -x", false},
        {"http://example.com/\" --flag", false},
        {"http://example.com/\\..\\x", false},
        {"http://example.com/|cmd", false},
        {"http://example.com/\r\nx", false},
        {std::string("http://example.com/\0x", 21), false},
        {"http://example.com/\x81", false},      // lead byte cut off
        {"http://example.com/\x81\x22", false},  // broken pair hiding a quote
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeBrowserAddress(c.address), c.safe) << c.address;
}

}  // namespace
