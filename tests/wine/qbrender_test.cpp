// qbrender, the command-line comic renderer: the real qbrender.exe on the sample ghost,
// its pages against the window's own drawing of the plans the page road makes, the strip,
// repeatability, the script encodings, and every failure's exit code and message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comic/comic_model.h"
#include "comic/compose.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/text.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "harness.h"
#include "images/images_win.h"
#include "window/page_draw_win.h"

using namespace harness;

namespace {

// Both characters, and a page break: two pages at least.
const char kTalk[] =
    "\\0\\s[0]こんにちは。今日はいい天気だね。\\1\\s[10]そうだな。\\n散歩にでも行くか？"
    "\\0\\s[5]\\x行こう行こう！\\1\\s[11]よし、決まりだ。\\0\\s[2]あっ、雨！";

struct RenderRun {
    long code = -1;
    std::string out;  // as written (UTF-8)
    std::string err;  // turned back into program text (Shift_JIS)
};

std::string Utf8(const std::string& sjis) {
    std::wstring wide = Wide(sjis);
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

std::string FromUtf8(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return Narrow(wide);
}

HANDLE InheritableFile(const fs::path& path, bool write) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inheritable, write ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
}

// Runs the folder's qbrender.exe in the folder with `input` as its standard input, and
// waits for it to end.
RenderRun RunRender(const ProgramFolder& folder, const std::wstring& arguments, const std::string& input = "") {
    const fs::path io = folder / "qbrender_io";
    fs::create_directories(io);
    WriteFileBytes(io / "in", input);
    RenderRun run;
    {
        ScopedHandle in(InheritableFile(io / "in", false)), out(InheritableFile(io / "out", true)),
            err(InheritableFile(io / "err", true));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        std::wstring commandLine = L"\"" + (folder / "qbrender.exe").wstring() + L"\" " + arguments;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                            folder.path().c_str(), &startup, &info)) {
            run.err = "qbrender.exe did not start: error " + std::to_string(GetLastError());
            return run;
        }
        ScopedHandle process(info.hProcess), thread(info.hThread);
        if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 5000);
            return run;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        run.code = static_cast<long>(code);
    }
    run.out = ReadFileBytes(io / "out");
    run.err = FromUtf8(ReadFileBytes(io / "err"));
    return run;
}

// The plans the window's page road makes of the script for the sample ghost's master
// shell, at that height and seed.
std::vector<PagePlan> PlanTalk(const ProgramFolder& folder, const std::string& script, uint32_t seed, int height) {
    programFolder = Narrow(folder.path().wstring()) + "\\";
    currentGhost = GhostInfo{};
    currentGhost.name = "ことはとぽた";
    currentGhost.dirName = "kotoha";
    currentShellDir = "master";
    EXPECT_TRUE(LoadShell());
    SetWindowGeometry(IntToText(height), Rect{}, 0);
    SeedRandom(seed);
    scriptLines.clear();
    std::vector<PagePlan> plans;
    ScriptCommands commands;
    if (BeginTalk(script, commands))
        while (!scriptLines.empty())
            plans.push_back(PlanNextPage());
    return plans;
}

// The plan drawn as the window draws its page bitmap (compatible with the screen).
ImageHandle DrawAsWindow(const PagePlan& plan) {
    HDC screen = GetDC(nullptr);
    ScopedMemoryDc dc(CreateCompatibleDC(screen));
    ScopedBitmap bitmap(CreateCompatibleBitmap(screen, plan.width, plan.height));
    ReleaseDC(nullptr, screen);
    ScopedSelect select(dc.get(), bitmap.get());
    DrawWholePage(dc.get(), plan);
    return CaptureImage(dc.get(), 0, 0, plan.width, plan.height);
}

bool SamePixels(ImageHandle a, ImageHandle b) {
    const ImageLayout* x = GetImageLayout(a);
    const ImageLayout* y = GetImageLayout(b);
    return x && y && x->header->biWidth == y->header->biWidth && x->header->biHeight == y->header->biHeight &&
           std::memcmp(x->pixels, y->pixels, x->header->biSizeImage) == 0;
}

std::string PagePath(const std::string& folder, size_t number, const char* extension = "png") {
    char name[32];
    std::snprintf(name, sizeof name, "page%03u.%s", static_cast<unsigned>(number), extension);
    return folder + "\\" + name;
}

// The files of a folder, sorted by name.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(Narrow(entry.path().filename().wstring()));
    std::sort(names.begin(), names.end());
    return names;
}

bool SameFiles(const fs::path& a, const fs::path& b) {
    std::vector<std::string> names = Listing(a);
    if (names.empty() || names != Listing(b))
        return false;
    for (const std::string& name : names)
        if (ReadFileBytes(a / name) != ReadFileBytes(b / name))
            return false;
    return true;
}

class QbRenderAnyLocale : public testing::Test {
  protected:
    void SetUp() override { folder.Write("talk.txt", kTalk); }
    void TearDown() override {
        ReleaseSurfaces();
        ReleaseMedia();
        scriptLines.clear();
        pagePanels.clear();
        programFolder.clear();
    }
    ProgramFolder folder;
};

}  // namespace

TEST_F(QbRenderAnyLocale, PagesAreThePlansDrawnAsTheWindowDrawsThem) {
    fs::create_directories(folder / "nodata" / "bg");  // no backgrounds: plain panels
    RenderRun run = RunRender(folder, L"--ghost kotoha --seed 11 --height 600 --data nodata --out pages talk.txt");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("qbrender: no panel backgrounds in nodata\\bg"), std::string::npos) << run.err;

    std::vector<PagePlan> plans = PlanTalk(folder, kTalk, 11, 600);
    ASSERT_GE(plans.size(), 2u);
    std::string listed;
    for (size_t i = 1; i <= plans.size(); ++i)
        listed += PagePath("pages", i) + "\r\n";
    EXPECT_EQ(run.out, listed);
    EXPECT_EQ(Listing(folder / "pages").size(), plans.size());

    for (size_t i = 0; i < plans.size(); ++i) {
        ImageHandle page = LoadImageFile(Narrow((folder / PagePath("pages", i + 1)).wstring()));
        ASSERT_NE(page, 0u) << i;
        EXPECT_EQ(GetImageLayout(page)->header->biWidth, 450);
        EXPECT_EQ(GetImageLayout(page)->header->biHeight, 600);
        ImageHandle window = DrawAsWindow(plans[i]);
        EXPECT_TRUE(SamePixels(page, window)) << "page " << i + 1;
        FreeImage(window);

        // Where the plan puts the first glyph, dark text on a white balloon.
        const GlyphDraw& glyph = plans[i].glyphs.front();
        int dark = 0, white = 0;
        for (int y = glyph.y; y < glyph.y + 12; ++y) {
            for (int x = glyph.x; x < glyph.x + 6 * static_cast<int>(glyph.ch.size()); ++x) {
                uint32_t c = GetImagePixel(page, x, y);
                dark += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
                white += c == 0xFFFFFF;
            }
        }
        EXPECT_GT(dark, 0) << "page " << i + 1;
        EXPECT_GT(white, 0) << "page " << i + 1;
        // Where the plan puts the first panel's character, the panel's colour is covered.
        const PanelDrawing& panel = plans[i].panels.front();
        ASSERT_FALSE(panel.surfaces.empty());
        const SurfaceDraw& s = panel.surfaces.front();
        int left = std::max(s.x, panel.rect.left), right = std::min(s.x + s.width, panel.rect.right);
        int top = std::max(s.y, panel.rect.top), bottom = std::min(s.y + s.height, panel.rect.bottom);
        int covered = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                covered += GetImagePixel(page, x, y) != panel.fill;
        EXPECT_GT(covered, (right - left) * (bottom - top) / 10) << "page " << i + 1;
        FreeImage(page);
    }
}

TEST_F(QbRenderAnyLocale, StripOfAllPagesAndTheSameSeedGivesTheSameFiles) {
    RenderRun one = RunRender(folder, L"--ghost kotoha --seed 5 --height 400 --strip --out one talk.txt");
    RenderRun two = RunRender(folder, L"--ghost kotoha --seed 5 --height 400 --strip --out two talk.txt");
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(two.code, 0) << two.err;
    EXPECT_TRUE(SameFiles(folder / "one", folder / "two"));

    // Only the pages and the strip: no temporary file is left behind.
    std::vector<std::string> names = Listing(folder / "one");
    ASSERT_GE(names.size(), 3u);
    const size_t pages = names.size() - 1;
    EXPECT_EQ(names.back(), "strip.png");
    EXPECT_EQ(names[pages - 1], PagePath("one", pages).substr(4));

    ImageHandle strip = LoadImageFile(Narrow((folder / "one" / "strip.png").wstring()));
    ImageHandle first = LoadImageFile(Narrow((folder / "one" / "page001.png").wstring()));
    ImageHandle last = LoadImageFile(Narrow((folder / PagePath("one", pages)).wstring()));
    ASSERT_NE(strip, 0u);
    ASSERT_NE(first, 0u);
    ASSERT_NE(last, 0u);
    EXPECT_EQ(GetImageLayout(strip)->header->biWidth, static_cast<int32_t>(pages) * 300);
    EXPECT_EQ(GetImageLayout(strip)->header->biHeight, 400);
    // Page 1 at the right end, the last page at the left end.
    const int32_t right = static_cast<int32_t>(pages - 1) * 300;
    int differ = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            differ += GetImagePixel(strip, right + x, y) != GetImagePixel(first, x, y) ||
                      GetImagePixel(strip, x, y) != GetImagePixel(last, x, y);
    EXPECT_EQ(differ, 0);
    FreeImage(strip);
    FreeImage(first);
    FreeImage(last);
}

TEST_F(QbRenderAnyLocale, EncodingsInputsShellsAndGhostFoldersGiveTheirPages) {
    const std::string utf8 = Utf8(kTalk);
    std::string lines = utf8;  // one speech per line, as authors lay talk out
    for (size_t p = lines.find("\\1"); p != std::string::npos; p = lines.find("\\1", p + 4))
        lines.insert(p, "\r\n");
    folder.Write("talk8.txt", lines + "\r\n");
    fs::create_directories(folder / "mine");
    fs::copy(folder / "ghost" / "kotoha", folder / "mine" / "kotoha copy", fs::copy_options::recursive);

    const std::wstring common = L"--seed 3 --height 300 ";
    struct Case {
        const wchar_t* arguments;
        std::string input;
    } cases[] = {
        {L"--ghost kotoha --out sjis talk.txt", ""},
        {L"--ghost kotoha --out bom -", "\xEF\xBB\xBF" + utf8},
        {L"--ghost kotoha --out flag --utf8 talk8.txt", ""},
        {L"--ghost \"mine\\kotoha copy\" --shell master --out elsewhere talk.txt", ""},
        {L"--ghost kotoha --shell winter --out winter talk.txt", ""},
        {L"--ghost kotoha --shell ふゆじたく --out winter-by-name talk.txt", ""},
        {L"--ghost kotoha --out winter-by-script -", std::string("\\![change,shell,ふゆじたく]") + kTalk},
        {L"--ghost kotoha --format jpg --quality 80 --out jpg talk.txt", ""},
    };
    for (const Case& c : cases) {
        RenderRun run = RunRender(folder, common + c.arguments, c.input);
        EXPECT_EQ(run.code, 0) << Narrow(c.arguments) << ": " << run.err;
    }
    EXPECT_TRUE(SameFiles(folder / "sjis", folder / "bom"));
    EXPECT_TRUE(SameFiles(folder / "sjis", folder / "flag"));
    EXPECT_TRUE(SameFiles(folder / "sjis", folder / "elsewhere"));
    EXPECT_TRUE(SameFiles(folder / "winter", folder / "winter-by-name"));
    EXPECT_TRUE(SameFiles(folder / "winter", folder / "winter-by-script"));
    EXPECT_EQ(Listing(folder / "winter"), Listing(folder / "sjis"));
    EXPECT_FALSE(SameFiles(folder / "winter", folder / "sjis"));  // other clothes
    std::vector<std::string> jpg = Listing(folder / "jpg");
    ASSERT_EQ(jpg.size(), Listing(folder / "sjis").size());
    EXPECT_EQ(jpg.front(), "page001.jpg");
    EXPECT_EQ(ReadFileBytes(folder / "jpg" / "page001.jpg").substr(0, 3), "\xFF\xD8\xFF");
}

TEST_F(QbRenderAnyLocale, EveryFailureGivesItsCodeAndMessage) {
    folder.Write("afile", "x");
    // A ghost whose only surface picture is broken, with a profile, and one with no shell
    // folder at all and no profile.
    const std::string profile = "lastshell,master\r\nnote,kept\r\n";
    folder.Write("broken/ghost/master/descript.txt", "name,壊れた\r\n");
    folder.Write("broken/shell/master/surface0.png", "not a picture");
    folder.Write("broken/qbprofile.txt", profile);
    folder.Write("bare/ghost/master/descript.txt", "name,空っぽ\r\n");
    fs::create_directories(folder / "blocked" / "page002.png");  // a folder where a page goes

    const struct {
        const wchar_t* arguments;
        long code;
        const char* message;
    } cases[] = {
        {L"--ghost kotoha --height 50 talk.txt", 2,
         "qbrender: --height needs a number from 100 to 8192, not 50 (qbrender --help tells more)\r\n"},
        {L"talk.txt", 2, "qbrender: --ghost is required (qbrender --help tells more)\r\n"},
        {L"--ghost kotoha --data nowhere talk.txt", 2, "qbrender: no data folder nowhere\r\n"},
        {L"--ghost nowhere talk.txt", 3,
         "qbrender: no ghost at nowhere (a ghost folder holds ghost\\master\\descript.txt)\r\n"},
        {L"--ghost kotoha --shell autumn talk.txt", 4, "qbrender: the ghost ことはとぽた has no shell autumn\r\n"},
        {L"--ghost broken --seed 1 talk.txt", 4,
         "qbrender: the shell master of 壊れた does not load: E0029:シェル読み込みに失敗しました。\r\n"},
        {L"--ghost bare --seed 1 talk.txt", 4,
         "qbrender: the shell master of 空っぽ does not load: E0029:シェル読み込みに失敗しました。\r\n"},
        {L"--ghost kotoha missing.txt", 5, "qbrender: cannot read the script missing.txt\r\n"},
        {L"--ghost kotoha --utf8 talk.txt", 5, "qbrender: the script talk.txt is not UTF-8\r\n"},
        {L"--ghost kotoha --seed 1 --out afile talk.txt", 6, "qbrender: cannot write to the folder afile\r\n"},
        {L"--ghost kotoha --seed 1 --out blocked talk.txt", 6, "qbrender: cannot write blocked\\page002.png\r\n"},
    };
    for (const auto& c : cases) {
        RenderRun run = RunRender(folder, c.arguments);
        EXPECT_EQ(run.code, c.code) << Narrow(c.arguments);
        EXPECT_EQ(run.err, c.message) << Narrow(c.arguments);
    }
    // The failed shell loads left the ghosts' profiles as they were.
    EXPECT_EQ(folder.Read("broken/qbprofile.txt"), profile);
    EXPECT_FALSE(fs::exists(folder / "bare" / "qbprofile.txt"));
    // The page before the blocked one was written whole; nothing half-written stays.
    EXPECT_EQ(Listing(folder / "blocked"), (std::vector<std::string>{"page001.png", "page002.png"}));
    EXPECT_TRUE(fs::is_directory(folder / "blocked" / "page002.png"));
}
