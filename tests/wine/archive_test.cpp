// The archive library's entry as the installer calls it, on Windows file names, and the
// installer's tree operations next to junctions and symbolic links.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "../unit/zip_builder.h"
#include "archive/unzip_win.h"
#include "harness.h"
#include "install/folder_tree.h"
#include "links.h"

using namespace harness;
using zipbuild::File;
using namespace links;

namespace {

// A fresh folder under the temporary folder, removed at the end.
class TempFolder {
  public:
    explicit TempFolder(const std::wstring& name)
        : path_(fs::temp_directory_path() / (L"qb_" + name + L"_" + std::to_wstring(GetCurrentProcessId()))) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Names as the program holds them: Shift_JIS.
std::string Sjis(const fs::path& path) {
    return Narrow(path.wstring());
}

// Every path under the folder, relative, folders with a final separator.
std::vector<std::wstring> Listing(const fs::path& folder) {
    std::vector<std::wstring> paths;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        std::wstring path = fs::relative(item.path(), folder).wstring();
        paths.push_back(item.is_directory() ? path + L"\\" : path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Everything under the folder, without looking inside links.
std::vector<fs::path> ItemsNotInLinks(const fs::path& folder) {
    std::vector<fs::path> items;
    for (const auto& item : fs::directory_iterator(folder)) {
        items.push_back(item.path());
        if (!IsLink(item.path()) && item.is_directory()) {
            std::vector<fs::path> inner = ItemsNotInLinks(item.path());
            items.insert(items.end(), inner.begin(), inner.end());
        }
    }
    return items;
}

int CallUnZip(const fs::path& archive, const fs::path& folder, std::string* output) {
    std::string command = "--i \"" + Sjis(archive) + "\" \"" + Sjis(folder) + "\\\"";
    char buffer[1024];
    std::memset(buffer, 'x', sizeof buffer);
    int result = UnZip(nullptr, command.c_str(), buffer, sizeof buffer);
    *output = buffer;
    return result;
}

TEST(ArchiveEntryAnyLocale, ExtractsJapaneseNamesWithFolders) {
    TempFolder temp(L"unzip");
    fs::path out = temp.path() / Wide("展開先");
    fs::create_directories(out);
    std::string archive = zipbuild::Build({
        File("ghost/master/descript.txt", "name,テスト\r\n"),
        File("表\\ソフト.txt", "Shift_JIS name, 0x5C second bytes"),
        File("ソ", "a file whose name ends in 0x5C"),
        [] {
            zipbuild::Entry e = File(u8"ユニコード/名前.txt", "UTF-8 name");
            e.flags = 0x0800;
            return e;
        }(),
    });
    WriteFileBytes(out / Wide("テスト.nar"), archive);
    std::string output;
    ASSERT_EQ(CallUnZip(out / Wide("テスト.nar"), out, &output), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(ReadFileBytes(out / "ghost" / "master" / "descript.txt"), "name,テスト\r\n");
    EXPECT_EQ(ReadFileBytes(out / Wide("表") / Wide("ソフト.txt")), "Shift_JIS name, 0x5C second bytes");
    EXPECT_EQ(ReadFileBytes(out / Wide("ソ")), "a file whose name ends in 0x5C");
    EXPECT_EQ(ReadFileBytes(out / Wide("ユニコード") / Wide("名前.txt")), "UTF-8 name");
}

TEST(ArchiveEntryAnyLocale, RefusedArchivesLeaveNothing) {
    TempFolder temp(L"unzip_refused");
    fs::path out = temp.path() / "out";
    fs::create_directories(out);
    struct Case {
        const char* label;
        std::vector<zipbuild::Entry> entries;
    };
    std::vector<Case> cases = {
        {"zip slip", {File("ok.txt", "ok"), File("..\\evil.txt", "evil")}},
        {"device name", {File("ok.txt", "ok"), File("aux.txt", "device")}},
        // Full-width letters: the same name to Windows, told apart only when written.
        {"full-width letters in two cases", {File("ok.txt", "ok"), File("Ａ.txt", "1"), File("ａ.txt", "2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(out / "a.nar", zipbuild::Build(c.entries));
        std::string output;
        EXPECT_NE(CallUnZip(out / "a.nar", out, &output), 0);
        EXPECT_FALSE(output.empty());
        EXPECT_EQ(Listing(out), std::vector<std::wstring>{L"a.nar"});
        EXPECT_FALSE(fs::exists(temp.path() / "evil.txt"));
    }
    // A cut output buffer still ends in a NUL.
    char small[8];
    std::memset(small, 'x', sizeof small);
    EXPECT_NE(UnZip(nullptr, "--i", small, sizeof small), 0);
    EXPECT_EQ(std::strlen(small), 7u);
}

// A ghost-like tree with a link to an outside folder (and one to an outside file), made
// with each kind of link this system can make.
class FolderTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        outside_ = temp_.path() / "outside";
        tree_ = temp_.path() / Wide("ゴースト");
        fs::create_directories(outside_ / "deep");
        WriteFileBytes(outside_ / "keep.txt", "keep");
        WriteFileBytes(outside_ / "deep" / "keep.txt", "keep");
        fs::create_directories(tree_ / "ghost" / "master");
        WriteFileBytes(tree_ / "ghost" / "master" / "descript.txt", "name,x");
        WriteFileBytes(tree_ / Wide("表.txt"), "table");
    }

    // Links to the outside made inside the tree, at the top and deeper down.
    std::vector<std::pair<std::string, fs::path>> MakeLinks() {
        std::vector<std::pair<std::string, fs::path>> made;
        std::string kind;
        for (const fs::path& link : {tree_ / "linked", tree_ / "ghost" / "linked"}) {
            if (CreateFolderLink(link, outside_, &kind))
                made.push_back({kind + " to a folder", link});
        }
        if (CreateFileSymlink(tree_ / "filelink.txt", outside_ / "keep.txt") && IsLink(tree_ / "filelink.txt"))
            made.push_back({"symbolic link to a file", tree_ / "filelink.txt"});
        return made;
    }

    void ExpectOutsideUntouched() {
        EXPECT_EQ(ReadFileBytes(outside_ / "keep.txt"), "keep");
        EXPECT_EQ(ReadFileBytes(outside_ / "deep" / "keep.txt"), "keep");
    }

    TempFolder temp_{L"tree"};
    fs::path outside_, tree_;
};

TEST_F(FolderTreeTest, EmptyFolderRemovesLinksNotWhatTheyPointAt) {
    auto links = MakeLinks();
    if (links.empty())
        GTEST_SKIP() << "no junction or symbolic link can be made here";
    for (const auto& link : links)
        std::printf("made a %s\n", link.first.c_str());
    EmptyFolder(Sjis(tree_), false);
    ExpectOutsideUntouched();
    // Windows removes a link to a folder with RemoveDirectory whatever the folder holds;
    // Wine refuses while the folder it points at is not empty, so there the link stays.
    std::vector<fs::path> left = ItemsNotInLinks(tree_);
    for (const fs::path& item : left) {
        SCOPED_TRACE(item.string());
        EXPECT_TRUE(IsLink(item) || (fs::is_directory(item) && !ItemsNotInLinks(item).empty()));
    }
    if (left.empty()) {
        EmptyFolder(Sjis(tree_), true);
        EXPECT_FALSE(fs::exists(tree_));
    }
}

TEST_F(FolderTreeTest, CopyFolderTreeCopiesFilesAndFoldersButNoLinks) {
    auto links = MakeLinks();
    fs::path target = temp_.path() / "copy";
    fs::create_directories(target);
    WriteFileBytes(target / Wide("表.txt"), "replaced");
    CopyFolderTree(Sjis(tree_) + "\\", Sjis(target) + "\\");
    EXPECT_EQ(ReadFileBytes(target / "ghost" / "master" / "descript.txt"), "name,x");
    EXPECT_EQ(ReadFileBytes(target / Wide("表.txt")), "table");
    for (const auto& link : links) {
        SCOPED_TRACE(link.first);
        EXPECT_FALSE(fs::exists(target / fs::relative(link.second, tree_)));
    }
    // Nothing is written through a link that is already in the target.
    std::string kind;
    if (CreateFolderLink(target / "ghost" / "master" / "inner", outside_, &kind)) {
        fs::create_directories(tree_ / "ghost" / "master" / "inner");
        WriteFileBytes(tree_ / "ghost" / "master" / "inner" / "keep.txt", "overwritten");
        CopyFolderTree(Sjis(tree_) + "\\", Sjis(target) + "\\");
        ExpectOutsideUntouched();
    }
    ExpectOutsideUntouched();
}

}  // namespace
