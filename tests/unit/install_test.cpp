// The installer's pure half: install.txt, the extension test, the command line handed to
// the archive library, which kind of installation a description asks for and where it goes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive/archive.h"
#include "install/install_plan.h"
#include "install/install_txt.h"

namespace {

TEST(InstallTxt, ReadsTheFourValuesLaterLinesWinning) {
    InstallDescription values;
    ASSERT_TRUE(ParseInstallTxt(
        "type,ghost\r\nname,First\r\nname,Second,extra\r\ndirectory,second\r\naccept,Owner\r\nName,ignored\r\nlone\r\n",
        &values));
    EXPECT_EQ(values.type, "ghost");
    EXPECT_EQ(values.name, "Second");
    EXPECT_EQ(values.directory, "second");
    EXPECT_EQ(values.accept, "Owner");
}

TEST(InstallTxt, ValidOnlyWithNameTypeAndAPlainDirectory) {
    struct Case {
        std::string text;
        bool valid;
    };
    const std::string head = "type,shell\nname,X\n";
    std::vector<Case> cases = {
        {head + "directory,x\n", true},
        {head + "directory,\x95\x5C\n", true},                  // 表: its second byte is 0x5C
        {head + "directory,\x83\x5C\x83\x74\x83\x67\n", true},  // ソフト
        {head + "directory,.hidden\n", true},
        {"name,X\ndirectory,x\n", false},
        {"type,\nname,X\ndirectory,x\n", false},
        {"type,ghost\ndirectory,x\n", false},
        {"type,ghost\nName,X\ndirectory,x\n", false},
        {head, false},
        {head + "directory,\n", false},
        {head + "directory,.\n", false},
        {head + "directory,..\n", false},
        {head + "directory,..\\x\n", false},
        {head + "directory,x\\y\n", false},
        {head + "directory,x/y\n", false},
        {head + "directory,C:x\n", false},
        {head + "directory,...\n", false},
        {head + "directory, \n", false},
        {head + "directory,x.\n", false},
        {head + "directory,x \n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InstallDescription values;
        EXPECT_EQ(ParseInstallTxt(c.text, &values), c.valid);
    }
}

TEST(InstallTxt, ReadsAFileAndFailsWithoutOne) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qb_install_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << "type,ghost\r\nname,X\r\ndirectory,x\r\n";
    InstallDescription values;
    EXPECT_TRUE(ReadInstallTxt(path.string(), &values));
    EXPECT_EQ(values.directory, "x");
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadInstallTxt(path.string(), &values));
    EXPECT_TRUE(values.name.empty());
}

TEST(InstallPlan, ExtensionIsTheLastThreeBytesInFourSpellings) {
    for (const char* name : {"a.zip", "a.ZIP", "a.nar", "a.NAR", "foonar", "nar"})
        EXPECT_TRUE(HasArchiveExtension(name)) << name;
    for (const char* name : {"a.Zip", "a.Nar", "a.lzh", "a.zip ", "ar", ""})
        EXPECT_FALSE(HasArchiveExtension(name)) << name;
}

TEST(InstallPlan, CommandLineReadsBackAsArchiveAndFolder) {
    std::string line = BuildUnZipCommandLine("C:\\q\\qbtemp\\a.nar", "C:\\q\\qbtemp\\");
    EXPECT_EQ(line, "--i \"C:\\q\\qbtemp\\a.nar\" \"C:\\q\\qbtemp\\\"");
    UnZipCommand command;
    ASSERT_TRUE(ParseUnZipCommand(line, &command));
    EXPECT_EQ(command.archive, "C:\\q\\qbtemp\\a.nar");
    EXPECT_EQ(command.outFolder, "C:\\q\\qbtemp\\");
}

TEST(InstallPlan, KindFollowsTypeAndAccept) {
    struct Case {
        const char* type;
        const char* accept;
        const char* running;
        InstallKind kind;
    };
    std::vector<Case> cases = {
        {"ghost", "", "Anyone", InstallKind::Ghost},
        {"ghost", "Other", "", InstallKind::Ghost},
        {"shell", "Owner", "Owner", InstallKind::Shell},
        {"shell", "Other", "Owner", InstallKind::Refuse},
        {"shell", "", "", InstallKind::Shell},
        {"shell", "", "Owner", InstallKind::Refuse},
        {"shell", "owner", "Owner", InstallKind::Refuse},
        {"Ghost", "", "", InstallKind::Invalid},
        {"balloon", "", "", InstallKind::Invalid},
    };
    for (const Case& c : cases) {
        InstallDescription description{"X", c.type, "x", c.accept};
        EXPECT_EQ(ClassifyInstall(description, c.running), c.kind) << c.type << "/" << c.accept << "/" << c.running;
    }
}

TEST(InstallPlan, TargetsEndWithABackslash) {
    EXPECT_EQ(GhostInstallTarget("C:\\q\\", "x"), "C:\\q\\ghost\\x\\");
    EXPECT_EQ(ShellInstallTarget("C:\\q\\", "g", "winter"), "C:\\q\\ghost\\g\\shell\\winter\\");
}

}  // namespace
