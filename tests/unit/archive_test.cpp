// The archive library over archives built here: what a good archive gives, and that every
// hostile or broken one is refused as a whole with nothing left in the output folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "archive/archive.h"
#include "archive/entry_data.h"
#include "archive/zip_directory.h"
#include "zip_builder.h"

namespace fs = std::filesystem;
using zipbuild::Entry;
using zipbuild::File;
using zipbuild::Folder;

namespace {

// Shift_JIS names whose second bytes are 0x5C, the byte of "\".
const std::string kHyo = "\x95\x5C";                     // 表
const std::string kSofuto = "\x83\x5C\x83\x74\x83\x67";  // ソフト
const std::string kSo = "\x83\x5C";                      // ソ

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Entry Utf8(Entry entry) {
    entry.flags |= 0x0800;
    return entry;
}

Entry Symlink(const std::string& name, const std::string& target) {
    Entry entry = File(name, target, zipbuild::kStored);
    entry.versionMadeBy = 0x0314;  // Unix host
    entry.externalAttributes = 0120777u << 16;
    return entry;
}

Entry Lying(Entry entry, uint64_t size) {
    entry.lieAboutSize = true;
    entry.declaredSize = size;
    return entry;
}

// A folder per test; the archive is copied into the output folder, as the installer does.
class ArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qb_archive_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }

    ArchiveError Extract(const std::string& archive, const ExtractLimits& limits = ExtractLimits{}) {
        std::ofstream(dir_ / "out" / "a.nar", std::ios::binary) << archive;
        return ExtractArchiveFile((dir_ / "out" / "a.nar").string(), (dir_ / "out").string() + "/", limits);
    }

    // Every path under the output folder, folders with a final "/".
    std::vector<std::string> Listing() const {
        std::vector<std::string> paths;
        for (const auto& item : fs::recursive_directory_iterator(dir_ / "out")) {
            std::string path = fs::relative(item.path(), dir_ / "out").string();
            paths.push_back(item.is_directory() ? path + "/" : path);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path dir_;
};

TEST_F(ArchiveTest, GoodArchiveGivesItsFilesAndFolders) {
    std::string descript = "charset,Shift_JIS\r\nname,Test\r\n";
    std::string picture(70000, '\0');
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>((i * 7919) >> 3);
    Entry streamed = File("streamed.txt", "written as a stream");
    streamed.streamed = true;
    std::vector<Entry> entries = {
        Folder("ghost/"),
        File("ghost/master/descript.txt", descript),
        File("GHOST/Master/readme.txt", "merged into the folders first spelt in lower case"),
        File("shell\\master\\surface0.png", picture, zipbuild::kStored),
        File(kHyo + "/" + kSofuto + ".txt", "trail bytes"),
        File(kSo, "a file named with a final 0x5C byte"),
        Utf8(File(u8"ユニコード/名前.txt", "utf-8 name")),
        streamed,
        File("empty.txt", ""),
        File("empty-stored.txt", "", zipbuild::kStored),
        Symlink("link", "/etc/passwd"),
    };
    ASSERT_EQ(Extract(zipbuild::Build(entries)), ArchiveError::None);
    std::vector<std::string> expected = {"a.nar",
                                         "empty-stored.txt",
                                         "empty.txt",
                                         "ghost/",
                                         "ghost/master/",
                                         "ghost/master/descript.txt",
                                         "ghost/master/readme.txt",
                                         "shell/",
                                         "shell/master/",
                                         "shell/master/surface0.png",
                                         "streamed.txt",
                                         kSo,
                                         kHyo + "/",
                                         kHyo + "/" + kSofuto + ".txt",
                                         u8"ユニコード/",
                                         u8"ユニコード/名前.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(), expected);
    fs::path out = dir_ / "out";
    EXPECT_EQ(ReadBytes(out / "ghost/master/descript.txt"), descript);
    EXPECT_EQ(ReadBytes(out / "shell/master/surface0.png"), picture);
    EXPECT_EQ(ReadBytes(out / (kHyo + "/" + kSofuto + ".txt")), "trail bytes");
    EXPECT_EQ(ReadBytes(out / kSo), "a file named with a final 0x5C byte");
    EXPECT_EQ(ReadBytes(out / u8"ユニコード/名前.txt"), "utf-8 name");
    EXPECT_EQ(ReadBytes(out / "streamed.txt"), "written as a stream");

    // The ZIP64 form of the same archive reads the same.
    zipbuild::Options wideFields;
    wideFields.zip64 = true;
    std::string zip64 = zipbuild::Build(entries, wideFields);
    std::vector<ExtractedItem> plain, wide;
    std::string normal = zipbuild::Build(entries);
    ASSERT_EQ(ExtractZipToMemory(reinterpret_cast<const unsigned char*>(normal.data()), normal.size(), ExtractLimits{},
                                 &plain),
              ArchiveError::None);
    ASSERT_EQ(
        ExtractZipToMemory(reinterpret_cast<const unsigned char*>(zip64.data()), zip64.size(), ExtractLimits{}, &wide),
        ArchiveError::None);
    ASSERT_EQ(plain.size(), wide.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].path, wide[i].path);
        EXPECT_EQ(plain[i].data, wide[i].data);
    }
}

// The fuzzer's seeds come from other writers: Python's zipfile (also streamed, with data
// descriptors, and ZIP64), Info-ZIP's zip (also from a pipe), and raw Shift_JIS names.
TEST_F(ArchiveTest, ArchivesOfOtherWritersExtract) {
    int seen = 0;
    for (const auto& file : fs::directory_iterator(fs::path(QB_FIXTURES) / ".." / "fuzz" / "corpus" / "archive_fuzz")) {
        SCOPED_TRACE(file.path().filename().string());
        std::string bytes = ReadBytes(file.path());
        std::vector<ExtractedItem> items;
        EXPECT_EQ(ExtractZipToMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                     ExtractLimits{}, &items),
                  ArchiveError::None);
        EXPECT_EQ(items.empty(), file.path().filename() == "empty.zip");
        ++seen;
    }
    EXPECT_GE(seen, 8);
}

TEST_F(ArchiveTest, EmptyArchiveSucceedsWithNothingWritten) {
    EXPECT_EQ(Extract(zipbuild::Build({})), ArchiveError::None);
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.nar"});
}

struct HostileCase {
    const char* label;
    std::vector<Entry> entries;
    ArchiveError expected;
    ExtractLimits limits = ExtractLimits{};
    zipbuild::Options options = zipbuild::Options{};
};

std::vector<HostileCase> HostileCases() {
    ExtractLimits smallRatio;
    smallRatio.ratioExemptSize = 1 << 20;
    ExtractLimits fewEntries;
    fewEntries.maxEntries = 3;
    Entry encrypted = File("secret.txt", "x");
    encrypted.flags = 0x0001;
    Entry strong = File("secret.txt", "x");
    strong.flags = 0x0041;
    Entry bzip2 = File("other.txt", "x", 12);
    Entry badCrc = File("crc.txt", "checked");
    badCrc.lieAboutCrc = true;
    badCrc.declaredCrc = 0x12345678;
    Entry badStoredCrc = badCrc;
    badStoredCrc.method = zipbuild::kStored;
    Entry shared = File("shared.txt", "");
    shared.pointAtEntry = true;
    shared.sharedWith = 1;
    zipbuild::Options secondDisk;
    secondDisk.diskNumber = 1;
    std::string zeros(8 << 20, '\0');

    std::vector<HostileCase> cases = {
        {"encrypted", {encrypted}, ArchiveError::Encrypted},
        {"strongly encrypted", {strong}, ArchiveError::Encrypted},
        {"bzip2 method", {bzip2}, ArchiveError::Method},
        {"deflate CRC wrong", {badCrc}, ArchiveError::Crc},
        {"stored CRC wrong", {badStoredCrc}, ArchiveError::Crc},
        {"stored sizes differ", {Lying(File("s.txt", "abc", zipbuild::kStored), 4)}, ArchiveError::BadData},
        {"data shorter than said", {Lying(File("s.txt", "abcdef"), 10)}, ArchiveError::BadData},
        {"deflate bomb with a small size", {Lying(File("bomb.bin", zeros), 1000)}, ArchiveError::BadData},
        {"one entry past the cap", {Lying(File("big.bin", "x"), uint64_t(2) << 30)}, ArchiveError::TooLarge},
        {"entries past the cap together",
         {Lying(File("a.bin", "x"), 600u << 20), Lying(File("b.bin", "x"), 600u << 20)},
         ArchiveError::TooLarge},
        {"ratio past the cap", {File("zeros.bin", zeros)}, ArchiveError::RatioTooHigh, smallRatio},
        {"too many entries", {File("c.txt", "c"), File("d.txt", "d")}, ArchiveError::TooManyEntries, fewEntries},
        {"same name in other case", {File("OK/First.TXT", "again")}, ArchiveError::Collision},
        {"same name twice", {File("ok/second.txt", "again")}, ArchiveError::Collision},
        {"file where a folder is", {File("Ok", "file")}, ArchiveError::Collision},
        {"folder where a file is", {File("ok/first.txt/inner.txt", "x")}, ArchiveError::Collision},
        {"folder entry where a file is", {Folder("ok/FIRST.txt/")}, ArchiveError::Collision},
        {"UTF-8 and Shift_JIS spellings of one ASCII name", {Utf8(File("ok/First.txt", "x"))}, ArchiveError::Collision},
        {"two entries sharing one local header", {shared}, ArchiveError::Corrupt},
        {"split archive", {}, ArchiveError::Unsupported, ExtractLimits{}, secondDisk},
    };
    for (const char* name : {"/abs.txt",
                             "\\abs.txt",
                             "C:/x.txt",
                             "C:x.txt",
                             "a/b:stream",
                             "../x.txt",
                             "a/../../x.txt",
                             "a\\..\\x.txt",
                             "..",
                             "CON",
                             "con.txt",
                             "a/Aux.dat",
                             "NUL .txt",
                             "LPT9",
                             "com1.tar.gz",
                             "CONIN$",
                             "x.",
                             ".",
                             "dir./x.txt",
                             "x ",
                             "a\x01z",
                             "tab\there",
                             "a\x7fz",
                             "a|b",
                             "a*b",
                             "a?b",
                             "a<b",
                             "a\"b",
                             "",
                             "/",
                             "\xFD\\..\\x.txt",
                             "\x81\x20x",
                             "x\x81"}) {
        cases.push_back({name, {File(name, "bad name")}, ArchiveError::BadName});
    }
    for (const char* name : {"\xC0\xAF..\xC0\xAFx.txt", "\xED\xA0\x80.txt", "a/\xE3\x81", u8"COM¹.txt", "\xFF"}) {
        cases.push_back({name, {Utf8(File(name, "bad name"))}, ArchiveError::BadName});
    }
    return cases;
}

TEST_F(ArchiveTest, HostileArchivesAreRefusedWithNothingWritten) {
    std::string big(300000, 'q');
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.label);
        // Good entries come first, so a late refusal has something to take back.
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
        std::vector<Entry> entries = {File("ok/first.txt", "first"), File("ok/second.txt", big)};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(Extract(zipbuild::Build(entries, c.options), c.limits), c.expected);
        EXPECT_EQ(Listing(), std::vector<std::string>{"a.nar"});
    }
}

TEST_F(ArchiveTest, BombNeverHandsOutMoreThanTheDirectorySays) {
    std::string archive = zipbuild::Build({Lying(File("bomb.bin", std::string(8 << 20, '\0')), 1000)});
    std::vector<ZipEntry> entries;
    auto data = reinterpret_cast<const unsigned char*>(archive.data());
    ASSERT_EQ(ReadZipDirectory(data, archive.size(), 10, &entries), ArchiveError::None);
    uint64_t handedOut = 0;
    EXPECT_EQ(ReadEntryData(data, entries[0],
                            [&](const unsigned char*, size_t size) {
                                handedOut += size;
                                return true;
                            }),
              ArchiveError::BadData);
    EXPECT_LE(handedOut, 1000u);
}

TEST_F(ArchiveTest, TruncatedAndDamagedArchivesFail) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    std::string archive = zipbuild::Build({File("a/one.txt", text), File("a/two.txt", text, zipbuild::kStored)});
    auto extract = [](const std::string& bytes) {
        std::vector<ExtractedItem> items;
        return ExtractZipToMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ExtractLimits{},
                                  &items);
    };
    for (size_t length = 0; length < archive.size(); ++length)
        ASSERT_NE(extract(archive.substr(0, length)), ArchiveError::None) << length;
    // Bytes cut out of the first entry's data: every offset after it is wrong.
    EXPECT_EQ(extract(archive.substr(0, 100) + archive.substr(110)), ArchiveError::Corrupt);
    // Every byte of the compressed data flipped in turn.
    std::vector<ZipEntry> entries;
    ASSERT_EQ(ReadZipDirectory(reinterpret_cast<const unsigned char*>(archive.data()), archive.size(), 10, &entries),
              ArchiveError::None);
    for (uint64_t pos = entries[0].dataOffset; pos < entries[0].dataOffset + entries[0].compressedSize; ++pos) {
        std::string damaged = archive;
        damaged[pos] = static_cast<char>(damaged[pos] ^ 0x55);
        ArchiveError error = extract(damaged);
        ASSERT_TRUE(error == ArchiveError::BadData || error == ArchiveError::Crc) << pos;
    }
    // And on disk, a cut archive leaves nothing.
    EXPECT_NE(Extract(archive.substr(0, archive.size() / 2)), ArchiveError::None);
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.nar"});
}

TEST_F(ArchiveTest, NamesAlreadyInTheOutputFolderAreNotReplaced) {
    fs::create_directories(dir_ / "out" / "ghost");
    std::ofstream(dir_ / "out" / "ghost" / "keep.txt") << "kept";
    EXPECT_EQ(Extract(zipbuild::Build({File("ghost/new.txt", "new"), File("ghost/keep.txt", "replaced")})),
              ArchiveError::Exists);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.nar", "ghost/", "ghost/keep.txt"}));
    EXPECT_EQ(ReadBytes(dir_ / "out" / "ghost" / "keep.txt"), "kept");
    // An entry named like the archive itself.
    EXPECT_EQ(Extract(zipbuild::Build({File("a.nar", "inner")})), ArchiveError::Exists);
    // The scratch folder's name is not taken from the archive.
    EXPECT_EQ(Extract(zipbuild::Build({File("~QBextract/x.txt", "x")})), ArchiveError::None);
    EXPECT_EQ(ReadBytes(dir_ / "out" / "~QBextract" / "x.txt"), "x");
}

TEST_F(ArchiveTest, CommandLineNamesArchiveAndFolder) {
    struct Case {
        std::string line;
        bool ok;
        std::string archive, folder;
    };
    std::vector<Case> cases = {
        {"--i \"C:\\q\\qbtemp\\a.nar\" \"C:\\q\\qbtemp\\\"", true, "C:\\q\\qbtemp\\a.nar", "C:\\q\\qbtemp\\"},
        {"--i \"C:\\Program Files\\q\\qbtemp\\" + kHyo + ".nar\" \"C:\\Program Files\\q\\qbtemp\\\"", true,
         "C:\\Program Files\\q\\qbtemp\\" + kHyo + ".nar", "C:\\Program Files\\q\\qbtemp\\"},
        {"  --i\ta.zip   out\\  ", true, "a.zip", "out\\"},
        {"--i \"a.zip\"", false, "", ""},
        {"--i \"a.zip\" \"out\\", false, "", ""},
        {"-i \"a.zip\" \"out\\\"", false, "", ""},
        {"--i \"a.zip\" \"out\\\" extra", false, "", ""},
        {"--i \"\" \"out\\\"", false, "", ""},
        {"--i \"a.zip\"\"out\\\"", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UnZipCommand command;
        ASSERT_EQ(ParseUnZipCommand(c.line, &command), c.ok);
        if (c.ok) {
            EXPECT_EQ(command.archive, c.archive);
            EXPECT_EQ(command.outFolder, c.folder);
        }
    }
    EXPECT_EQ(RunUnZipCommand("--i \"a.zip\""), ArchiveError::CommandLine);
}

TEST_F(ArchiveTest, CommandLineExtractsIntoTheFolder) {
    std::ofstream(dir_ / "out" / "a.nar", std::ios::binary) << zipbuild::Build({File("install.txt", "type,ghost")});
    std::string line = "--i \"" + (dir_ / "out" / "a.nar").string() + "\" \"" + (dir_ / "out").string() + "\\\"";
    EXPECT_EQ(RunUnZipCommand(line), ArchiveError::None);
    EXPECT_EQ(ReadBytes(dir_ / "out" / "install.txt"), "type,ghost");
    EXPECT_EQ(RunUnZipCommand("--i \"" + (dir_ / "missing.nar").string() + "\" \"" + (dir_ / "out").string() + "\""),
              ArchiveError::Open);
}

}  // namespace
