// The installation steps in a fresh program folder, up to the outcome the ghost is told:
// ghost and shell archives, the overwrite question, refused and broken archives, and the
// scratch folder left empty after every attempt.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "frame/frame.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "harness.h"
#include "install/install_steps.h"
#include "install_archives.h"

using namespace harness;
using installarchives::GhostArchive;
using installarchives::GhostToReplace;
using installarchives::ShellArchive;
using zipbuild::File;

namespace {

class InstallStepsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        programFolder = Narrow(folder_.path().wstring()) + "\\";
        currentGhost = GhostInfo{};
        fs::create_directories(folder_ / "drops");
        // Started from this process, the dialog closer would hold the test runner's output
        // pipe for its ten seconds; one test starts it and ends it.
        fs::rename(folder_ / "qbsys" / "hushzip.exe", folder_ / "hushzip.exe");
    }
    void TearDown() override {
        programFolder.clear();
        currentGhost = GhostInfo{};
        ghostList.clear();
        shellList.clear();
    }

    // The dropped file, outside the program's folders; its full path as the drop gives it.
    std::string Drop(const std::string& fileName, const std::string& bytes) {
        fs::path path = folder_ / "drops" / Wide(fileName);
        WriteFileBytes(path, bytes);
        return Narrow(path.wstring());
    }

    bool ScratchIsEmpty() const { return fs::is_empty(folder_ / "qbtemp"); }

    ProgramFolder folder_;
};

// Runs the installation while another thread waits for its message box, records it and
// presses `button` in it.
InstallOutcome RunAnswering(const std::string& path, int button, MessageBoxInfo* seen) {
    std::thread answer([&] {
        *seen = WaitForMessageBox(GetCurrentProcessId());
        if (seen->window)
            PostMessageW(GetDlgItem(seen->window, button), BM_CLICK, 0, 0);
    });
    InstallOutcome outcome = RunInstallSteps(path);
    answer.join();
    return outcome;
}

TEST_F(InstallStepsTest, UnsupportedNamesLeaveTheScratchFolderAlone) {
    WriteFileBytes(folder_ / "qbtemp" / "marker.txt", "left");
    for (const char* name : {"foo.lzh", "a.Zip", "ar"}) {
        InstallOutcome outcome = RunInstallSteps(Drop(name, GhostArchive("X", "x")));
        EXPECT_EQ(outcome.event, InstallEvent::Failure) << name;
        EXPECT_EQ(outcome.reason, "unsupported") << name;
    }
    EXPECT_EQ(ReadFileBytes(folder_ / "qbtemp" / "marker.txt"), "left");
}

TEST_F(InstallStepsTest, GhostArchiveInstallsWithTheDialogCloserStarted) {
    fs::rename(folder_ / "hushzip.exe", folder_ / "qbsys" / "hushzip.exe");
    InstallOutcome outcome = RunInstallSteps(Drop("テスト.nar", GhostArchive("テスト", "test")));
    ASSERT_EQ(outcome.event, InstallEvent::Complete) << outcome.reason;
    EXPECT_EQ(outcome.description.name, "テスト");
    EXPECT_EQ(outcome.description.directory, "test");
    EXPECT_EQ(outcome.description.type, "ghost");
    fs::path target = folder_ / "ghost" / "test";
    EXPECT_EQ(ReadFileBytes(target / "ghost" / "master" / "descript.txt"),
              "name,テスト\r\nsakura.name,S\r\nkero.name,K\r\n");
    EXPECT_TRUE(fs::exists(target / "shell" / "master" / "descript.txt"));
    EXPECT_FALSE(fs::exists(target / "install.txt"));
    EXPECT_FALSE(fs::exists(target / Wide("テスト.nar")));
    EXPECT_TRUE(ScratchIsEmpty());
    bool listed = false;
    for (const GhostInfo& ghost : ghostList)
        listed = listed || (ghost.dirName == "test" && ghost.name == "テスト");
    EXPECT_TRUE(listed);
    // The closer looks for the library's dialogs for ten seconds; Escape ends it sooner.
    HWND closer = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (closer = FindWindowW(L"#32770", L"QUIBBET/hushzip")) != nullptr; }));
    PostMessageW(closer, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(closer); }));
}

// A window whose message starts a second installation, as a drop would while the first
// waits in its question box.
std::string secondDrop;
InstallOutcome secondOutcome;
constexpr UINT kDropAgain = WM_APP + 1;

LRESULT CALLBACK DropAgainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDropAgain) {
        secondOutcome = RunInstallSteps(secondDrop);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(InstallStepsTest, OverwriteQuestionNoKeepsTheGhostYesReplacesIt) {
    GhostToReplace installed(folder_.path());
    std::string path = Drop("a.nar", GhostArchive("New", "test"));

    WNDCLASSW wc{};
    wc.lpfnWndProc = DropAgainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QbDropAgain";
    RegisterClassW(&wc);
    HWND dropTarget = CreateWindowExW(0, L"QbDropAgain", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    secondDrop = Drop("b.nar", GhostArchive("Other", "other"));
    secondOutcome = InstallOutcome{};

    MessageBoxInfo box;
    std::thread answer([&] {
        box = WaitForMessageBox(GetCurrentProcessId());
        if (!box.window)
            return;
        // The box's own loop dispatches this while the installation waits in it.
        PostMessageW(dropTarget, kDropAgain, 0, 0);
        WaitUntil([] { return secondOutcome.event == InstallEvent::Ignored; }, std::chrono::seconds(5));
        PostMessageW(GetDlgItem(box.window, IDNO), BM_CLICK, 0, 0);
    });
    InstallOutcome declined = RunInstallSteps(path);
    answer.join();
    DestroyWindow(dropTarget);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, Wide(path));
    EXPECT_EQ(box.text, Wide("既に存在しています。新たに上書きしてよろしいですか？"));
    EXPECT_EQ(secondOutcome.event, InstallEvent::Ignored);
    EXPECT_FALSE(fs::exists(folder_ / "ghost" / "other"));
    EXPECT_EQ(declined.event, InstallEvent::Failure);
    EXPECT_EQ(declined.reason, "artificial");
    installed.ExpectKept();
    EXPECT_TRUE(ScratchIsEmpty());

    InstallOutcome replaced = RunAnswering(path, IDYES, &box);
    EXPECT_EQ(replaced.event, InstallEvent::Complete);
    installed.ExpectReplaced();
    EXPECT_TRUE(ScratchIsEmpty());
}

TEST_F(InstallStepsTest, ShellGoesToTheRunningGhostWhenItAccepts) {
    currentGhost.name = "Owner";
    currentGhost.dirName = "owner";
    fs::path shells = folder_ / "ghost" / "owner" / "shell";
    fs::create_directories(shells);

    InstallOutcome refused = RunInstallSteps(Drop("winter.nar", ShellArchive("Other", "winter")));
    EXPECT_EQ(refused.event, InstallEvent::Refuse);
    EXPECT_EQ(refused.description.accept, "Other");
    EXPECT_TRUE(fs::is_empty(shells));
    EXPECT_TRUE(ScratchIsEmpty());

    InstallOutcome installed = RunInstallSteps(Drop("winter.nar", ShellArchive("Owner", "winter")));
    ASSERT_EQ(installed.event, InstallEvent::Complete) << installed.reason;
    EXPECT_EQ(installed.description.type, "shell");
    EXPECT_EQ(ReadFileBytes(shells / "winter" / "surface0.png"), "not really a picture");
    EXPECT_FALSE(fs::exists(shells / "winter" / "install.txt"));
    ASSERT_EQ(shellList.size(), 1u);
    EXPECT_EQ(shellList[0].dirName, "winter");
    EXPECT_TRUE(ScratchIsEmpty());
}

TEST_F(InstallStepsTest, BrokenArchivesFailWithNothingOutsideTheScratchFolder) {
    struct Case {
        const char* label;
        std::string archive;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"no install.txt", zipbuild::Build({File("ghost/master/descript.txt", "name,X")}), "invalid"},
        {"zip slip",
         zipbuild::Build({File("install.txt", "type,ghost\nname,X\ndirectory,x\n"), File("../../evil.txt", "evil")}),
         "extraction"},
        {"not an archive", "just some text", "extraction"},
        {"directory climbing out", zipbuild::Build({File("install.txt", "type,ghost\nname,X\ndirectory,..\\x\n")}),
         "invalid"},
        {"directory naming the ghost folder",
         zipbuild::Build({File("install.txt", "type,ghost\nname,X\ndirectory,...\n")}), "invalid"},
        {"unknown type", zipbuild::Build({File("install.txt", "type,balloon\nname,X\ndirectory,x\n")}), "invalid"},
    };
    auto before = std::distance(fs::directory_iterator(folder_ / "ghost"), fs::directory_iterator());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InstallOutcome outcome = RunInstallSteps(Drop("a.nar", c.archive));
        EXPECT_EQ(outcome.event, InstallEvent::Failure);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_TRUE(ScratchIsEmpty());
    }
    EXPECT_FALSE(fs::exists(folder_ / "evil.txt"));
    EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "evil.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "ghost"), fs::directory_iterator()), before);
}

TEST_F(InstallStepsTest, TargetThatIsAFileReportsE0004) {
    WriteFileBytes(folder_ / "ghost" / "blocked", "a file");
    std::string path = Drop("a.nar", GhostArchive("X", "blocked"));
    MessageBoxInfo box;
    InstallOutcome outcome = RunAnswering(path, IDOK, &box);
    EXPECT_EQ(box.caption, Wide("エラー - " + path));
    EXPECT_EQ(box.text, Wide("E0004:インストール先ghostフォルダを作成できませんでした。"));
    EXPECT_EQ(outcome.event, InstallEvent::Failure);
    EXPECT_EQ(outcome.reason, "extraction");
    EXPECT_EQ(ReadFileBytes(folder_ / "ghost" / "blocked"), "a file");
    EXPECT_TRUE(ScratchIsEmpty());
}

}  // namespace
