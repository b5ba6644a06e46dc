// The main program's own resources, loaded by name from the built quibbet.exe the way
// the painter and the menu load them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

struct Module {
    HMODULE handle = LoadLibraryExW((BuiltProgramDir() / "quibbet.exe").c_str(),
                                    nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ~Module() {
        if (handle)
            FreeLibrary(handle);
    }
};

// The header the resource compiler stored: size and colour depth as drawn.
BITMAPINFOHEADER StoredHeader(HMODULE module, const wchar_t* name) {
    BITMAPINFOHEADER header{};
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (found)
        header = *static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
    return header;
}

// The bitmap as GDI loads it, read back as 0x00RRGGBB values, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

Pixels LoadPixels(HMODULE module, const wchar_t* name) {
    Pixels p;
    auto bitmap = static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return p;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = p.width;
    request.bmiHeader.biHeight = -p.height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, p.height, p.rgb.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    return p;
}

constexpr uint32_t Grey(uint32_t v) {
    return v << 16 | v << 8 | v;
}
constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF, kRed = 0xFF0000, kCyan = 0x00FFFF, kTint = 0xCCECFF;

struct PixelCase {
    int x, y;
    uint32_t rgb;
    const char* what;
};

void ExpectPixels(const Pixels& p, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases)
        EXPECT_EQ(p.At(c.x, c.y), c.rgb) << c.what << " at " << c.x << "," << c.y;
}

}  // namespace

TEST(Resources, ButtonSheetHasItsFacesAndMasksAnyLocale) {
    Module module;
    ASSERT_NE(module.handle, nullptr);
    const BITMAPINFOHEADER header = StoredHeader(module.handle, L"IDB_BTN");
    EXPECT_EQ(header.biWidth, 72);
    EXPECT_EQ(header.biHeight, 72);
    EXPECT_EQ(header.biBitCount, 4);

    const Pixels p = LoadPixels(module.handle, L"IDB_BTN");
    ASSERT_EQ(p.width, 72);
    ASSERT_EQ(p.height, 72);
    for (int row = 0; row < 3; ++row) {
        const int top = row * 24;
        ExpectPixels(p, {
                            {60, top + 12, kBlack, "mask disc"},
                            {48, top, kWhite, "mask corner"},
                            {71, top + 23, kWhite, "mask corner"},
                            {0, top, kBlack, "raised face outside the disc"},
                            {24, top + 23, kBlack, "sunken face outside the disc"},
                            {12, top + 3, kWhite, "raised face"},
                            {19, top + 19, Grey(0x80), "raised rim, lower right"},
                            {24 + 4, top + 4, Grey(0x80), "sunken rim, upper left"},
                            {24 + 19, top + 19, Grey(0xC0), "sunken rim, lower right"},
                        });
    }
    ExpectPixels(p, {
                        {11, 11, kBlack, "close cross"},
                        {7, 7, kBlack, "close cross arm"},
                        {24 + 8, 8, kBlack, "pressed cross, one pixel lower right"},
                        {24 + 7, 7, kWhite, "pressed cross leaves its old place"},
                        {11, 24 + 9, kBlack, "menu triangle"},
                        {24 + 12, 24 + 10, kBlack, "pressed menu triangle"},
                        {11, 48 + 11, kRed, "red close cross"},
                        {24 + 12, 48 + 12, kRed, "pressed red close cross"},
                    });
}

TEST(Resources, ShadowSheetHasEdgesArrowAndLinkTintAnyLocale) {
    Module module;
    ASSERT_NE(module.handle, nullptr);
    const BITMAPINFOHEADER header = StoredHeader(module.handle, L"IDB_SHADOW");
    EXPECT_EQ(header.biWidth, 64);
    EXPECT_EQ(header.biHeight, 88);
    EXPECT_EQ(header.biBitCount, 8);

    const Pixels p = LoadPixels(module.handle, L"IDB_SHADOW");
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 88);
    // The left-edge shade in pairs of columns, then white.
    const uint32_t shade[] = {0x77, 0x86, 0x96, 0xB2, 0xCC, 0xD7, 0xE3, 0xF1};
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(p.At(x, 0), x < 16 ? Grey(shade[x / 2]) : kWhite) << "shade column " << x;
    // The right edge bar, normal and pressed.
    std::vector<uint32_t> bar(24, kWhite);
    for (int x : {7, 13, 18, 22})
        bar[x] = Grey(0x04);
    for (int x : {8, 14, 19, 23})
        bar[x] = Grey(0x86);
    for (int x : {9, 15, 20, 21})
        bar[x] = Grey(0xC0);
    std::vector<uint32_t> pressed = bar;
    const uint32_t lifted[] = {0x04, 0x77, 0x86, 0x96, 0xC0, 0xE3};
    for (int x = 0; x <= 12; ++x)
        pressed[x] = x < 6 ? Grey(lifted[x]) : kWhite;
    for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(p.At(x, 24), bar[x]) << "bar column " << x;
        EXPECT_EQ(p.At(24 + x, 24), pressed[x]) << "pressed bar column " << x;
    }
    // Every row of the shade and bar bands is the same.
    for (int y = 1; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(p.At(x, y), p.At(x, y < 24 ? 0 : 24)) << x << "," << y;

    ExpectPixels(p, {
                        {0, 48, kBlack, "arrow image background"},
                        {32, 48, kWhite, "arrow mask background"},
                        {2, 60, kCyan, "first dash"},
                        {8, 60, kCyan, "second dash"},
                        {32 + 8, 60, kBlack, "mask under the second dash"},
                        {20, 60, kWhite, "arrow body"},
                        {32 + 20, 60, kBlack, "mask under the arrow"},
                        {30, 59, kCyan, "arrow tip outline"},
                        {31, 59, kBlack, "rim beyond the tip"},
                        {32 + 31, 59, kBlack, "mask under the rim"},
                        {0, 72, kTint, "link tint"},
                        {15, 83, kTint, "link tint"},
                        {16, 72, kWhite, "beside the link tint"},
                    });
}

TEST(Resources, IconAndPopupMenuAnyLocale) {
    Module module;
    ASSERT_NE(module.handle, nullptr);
    HICON icon = static_cast<HICON>(LoadImageW(module.handle, L"IDI_QUIBBET", IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);

    HMENU menu = LoadMenuW(module.handle, L"IDR_POPUPMENU");
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);

    struct Item {
        const wchar_t* text;  // nullptr: separator
        UINT id;              // 0 with a text: a submenu
    };
    auto expectItems = [](HMENU m, const std::vector<Item>& items) {
        ASSERT_EQ(GetMenuItemCount(m), static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            wchar_t text[128] = L"";
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
            info.dwTypeData = text;
            info.cch = 128;
            ASSERT_TRUE(GetMenuItemInfoW(m, static_cast<UINT>(i), TRUE, &info)) << i;
            if (!items[i].text) {
                EXPECT_TRUE(info.fType & MFT_SEPARATOR) << "position " << i;
                continue;
            }
            EXPECT_STREQ(text, items[i].text) << "position " << i;
            if (items[i].id)
                EXPECT_EQ(info.wID, items[i].id) << "position " << i;
            else
                EXPECT_NE(info.hSubMenu, nullptr) << "position " << i;
        }
    };
    expectItems(popup, {{L"リテイク", 32788},
                        {nullptr, 0},
                        {L"おすすめ", 0},
                        {L"ポータル", 0},
                        {nullptr, 0},
                        {L"ゴースト", 0},
                        {L"シェル", 0},
                        {nullptr, 0},
                        {L"設定", 0},
                        {L"最小化", 32784},
                        {nullptr, 0},
                        {L"Quibbetについて...", 32782},
                        {nullptr, 0},
                        {L"閉じる", 32783}});
    // The run-time submenus hold one separator that entries are inserted before.
    for (int position : {2, 3, 5, 6}) {
        SCOPED_TRACE(position);
        expectItems(GetSubMenu(popup, position), {{nullptr, 0}});
    }
    expectItems(GetSubMenu(popup, 8), {{L"スクリプト入力", 32791},
                                       {nullptr, 0},
                                       {L"効果音を再生する", 32785},
                                       {nullptr, 0},
                                       {L"ログを記録する", 32786},
                                       {L"ログフォルダを開く", 32787},
                                       {nullptr, 0},
                                       {L"当たり判定を表示する", 32792},
                                       {nullptr, 0},
                                       {L"強制終了", 32790}});
    DestroyMenu(menu);
}
