// Archives dropped on the real quibbet.exe window, as a user drops them from a file
// manager: what the ghost is told (the exact requests its module receives), what lands in
// the ghost folder, the overwrite question, and the scratch folder left empty.
#include <gtest/gtest.h>

#include <map>

#include "drop.h"
#include "harness.h"
#include "install_archives.h"

using namespace harness;
using installarchives::GhostArchive;
using installarchives::GhostToReplace;
using installarchives::ShellArchive;
using zipbuild::File;

namespace {

// Every file below the folder with its bytes, by relative path.
std::map<std::wstring, std::string> Tree(const fs::path& root) {
    std::map<std::wstring, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).wstring()] = ReadFileBytes(entry.path());
    return files;
}

// The real program booted on the test ghost (window height 600), taking drops.
class InstallDrop : public ::testing::Test {
  protected:
    void Boot(const std::string& answers = "") {
        fs::create_directories(folder_ / "drops");
        InstallTestGhost(folder_, kVersion3 + answers);
        quibbet_ = StartQuibbet(folder_, L"600", &window_);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return FindLine(folder_.TraceLines(), "> LoadGhost終了") >= 0; }));
    }
    void TearDown() override {
        if (window_ && IsWindow(window_)) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
            quibbet_.WaitExit();
        }
    }

    // Writes the archive under drops\ and drops it on the window.
    fs::path Drop(const std::string& fileName, const std::string& bytes) {
        fs::path path = folder_ / "drops" / Wide(fileName);
        WriteFileBytes(path, bytes);
        DropResult drop = DropFile(window_, path);
        EXPECT_TRUE(drop.dropped) << drop.message;
        return path;
    }

    // The install events the module was asked, in order (the request bytes).
    std::vector<std::string> InstallEvents() const {
        std::vector<std::string> events;
        for (const std::string& record : ModuleLog(folder_))
            if (record.compare(0, 9, "[request]") == 0 && record.find("\r\nID: OnInstall") != std::string::npos)
                events.push_back(record.substr(9));
        return events;
    }
    // Waits for the ghost to be told of one more installation and returns that request.
    std::string WaitForInstallEvent(size_t before) const {
        std::vector<std::string> events;
        WaitUntil([&] { return (events = InstallEvents()).size() > before; });
        return events.size() > before ? events[before] : std::string();
    }

    bool ScratchIsEmpty() const { return fs::is_empty(folder_ / "qbtemp"); }

    ProgramFolder folder_;
    Process quibbet_;
    HWND window_ = nullptr;
};

TEST_F(InstallDrop, GhostArchiveInstallsAndTheGhostSaysSoAnyLocale) {
    // The ghost answers the news with talk, which goes on through OnTranslate to be shown.
    Boot(
        "@@ OnInstallComplete\nSHIORI/3.0 200 OK\nValue: \\0入ったよ\n\n"
        "@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n");
    Drop("テスト.nar", GhostArchive("テスト", "test"));
    EXPECT_EQ(WaitForInstallEvent(0), ShioriGet("OnInstallComplete", {"ghost", "テスト", "test"}));
    fs::path target = folder_ / "ghost" / "test";
    EXPECT_EQ(ReadFileBytes(target / "ghost" / "master" / "descript.txt"),
              "name,テスト\r\nsakura.name,S\r\nkero.name,K\r\n");
    EXPECT_TRUE(fs::exists(target / "shell" / "master" / "descript.txt"));
    EXPECT_FALSE(fs::exists(target / "install.txt"));
    EXPECT_TRUE(ScratchIsEmpty());
    EXPECT_TRUE(WaitUntil([&] {
        auto translations = RequestsFor(folder_, "OnTranslate");
        return !translations.empty() && translations.back().find("Reference0: \\0入ったよ\r\n") != std::string::npos;
    }));
}

TEST_F(InstallDrop, EachOutcomeReachesTheGhostAndLeavesTheScratchFolderEmpty) {
    Boot();
    struct Case {
        const char* label;
        const char* fileName;
        std::string archive;
        std::string request;
    };
    const std::vector<Case> cases = {
        {"unknown extension", "foo.lzh", GhostArchive("X", "x"), ShioriGet("OnInstallFailure", {"unsupported"})},
        {"no install.txt", "a.nar", zipbuild::Build({File("ghost/master/descript.txt", "name,X\r\n")}),
         ShioriGet("OnInstallFailure", {"invalid"})},
        {"zip slip", "a.zip",
         zipbuild::Build(
             {File("install.txt", "type,ghost\r\nname,X\r\ndirectory,x\r\n"), File("../../evil.txt", "evil")}),
         ShioriGet("OnInstallFailure", {"extraction"})},
        {"shell for another ghost", "winter.nar", ShellArchive("Other", "winter"),
         ShioriGet("OnInstallRefuse", {"Other"})},
        {"shell for the running ghost", "winter.nar", ShellArchive(kTestGhostName, "winter"),
         ShioriGet("OnInstallComplete", {"shell", "Winter", "winter"})},
    };
    fs::path shells = folder_ / "ghost" / "testghost" / "shell";
    auto ghostFolders = [&] {
        return std::distance(fs::directory_iterator(folder_ / "ghost"), fs::directory_iterator());
    };
    const auto installedGhosts = ghostFolders();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        size_t before = InstallEvents().size();
        Drop(c.fileName, c.archive);
        EXPECT_EQ(WaitForInstallEvent(before), c.request);
        EXPECT_TRUE(ScratchIsEmpty());
        // Only the accepted shell lands: no new ghost folder, and the running ghost's shells
        // are master and then winter.
        EXPECT_EQ(ghostFolders(), installedGhosts);
        EXPECT_EQ(fs::exists(shells / "winter"), c.request.find("OnInstallComplete") != std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(shells / "winter" / "surface0.png"), "not really a picture");
    EXPECT_FALSE(fs::exists(shells / "winter" / "install.txt"));
    // The zip slip entry reached nowhere above the scratch folder.
    for (const fs::path& above : {folder_.path(), folder_.path().parent_path(), folder_ / "drops"})
        EXPECT_FALSE(fs::exists(above / "evil.txt")) << above.string();
}

TEST_F(InstallDrop, OverwriteQuestionNoKeepsTheGhostYesReplacesIt) {
    Boot();
    GhostToReplace installed(folder_.path());
    ASSERT_TRUE(installed.linked);

    fs::path dropped = Drop("a.nar", GhostArchive("New", "test"));
    MessageBoxInfo box = WaitForMessageBox(quibbet_.id());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, dropped.wstring());
    EXPECT_EQ(box.text, Wide("既に存在しています。新たに上書きしてよろしいですか？"));
    // A drop while the question waits is ignored: it is taken (posted) before the answer,
    // so the box's own loop hands it to the window first.
    Drop("b.nar", GhostArchive("Other", "other"));
    PostMessageW(GetDlgItem(box.window, IDNO), BM_CLICK, 0, 0);
    EXPECT_EQ(WaitForInstallEvent(0), ShioriGet("OnInstallFailure", {"artificial"}));
    installed.ExpectKept();
    EXPECT_FALSE(fs::exists(folder_ / "ghost" / "other"));
    EXPECT_TRUE(ScratchIsEmpty());

    Drop("a.nar", GhostArchive("New", "test"));
    box = WaitForMessageBox(quibbet_.id());
    ASSERT_NE(box.window, nullptr);
    PostMessageW(GetDlgItem(box.window, IDYES), BM_CLICK, 0, 0);
    EXPECT_EQ(WaitForInstallEvent(1), ShioriGet("OnInstallComplete", {"ghost", "New", "test"}));
    installed.ExpectReplaced();
    EXPECT_TRUE(ScratchIsEmpty());
    EXPECT_EQ(InstallEvents().size(), 2u) << "the drop during the question was not ignored";
}

TEST_F(InstallDrop, SampleGhostArchiveInstallsAndBoots) {
    const char kSampleName[] = "ことはとぽた";
    fs::remove_all(folder_ / "ghost" / "kotoha");
    Boot();
    const fs::path nar = fs::path(QB_SAMPLE_NAR).make_preferred();
    Drop("kotoha.nar", ReadFileBytes(nar));
    EXPECT_EQ(WaitForInstallEvent(0), ShioriGet("OnInstallComplete", {"ghost", kSampleName, "kotoha"}));
    EXPECT_TRUE(ScratchIsEmpty());
    // The same files as the ghost folder the build packed into the archive.
    EXPECT_EQ(Tree(folder_ / "ghost" / "kotoha"), Tree(nar.parent_path() / "ghost" / "kotoha"));
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_EQ(quibbet_.WaitExit(), 0);

    // Started again with the settings naming it, the program boots the installed ghost.
    folder_.Write("qbstatus.txt", std::string("name,") + kSampleName +
                                      "\r\nse,1\r\nviewcollision,0\r\nlog,0\r\nlogformat,jpg\r\njpgquality,50\r\n"
                                      "logheight,768\r\n");
    fs::remove(folder_ / "T_Log.txt");
    quibbet_ = StartQuibbet(folder_, L"600", &window_);
    ASSERT_NE(window_, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return FindLine(folder_.TraceLines(), "> LoadGhost終了") >= 0; }));
    EXPECT_EQ(FindMessageBox(quibbet_.id()), nullptr) << "an error box is open";
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_EQ(quibbet_.WaitExit(), 0);
    EXPECT_NE(folder_.Read("qbboottimes.txt").find(std::string("1,") + kSampleName + "\r\n"), std::string::npos);
    EXPECT_EQ(folder_.Read("ghost/kotoha/qbprofile.txt"), "lastshell,master\r\n");
}

}  // namespace
