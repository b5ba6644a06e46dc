#include "resource_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The 16-colour sheet uses the standard VGA palette, so the bitmap converts to any
// screen depth without dithering.
const std::vector<Rgb> kVgaPalette = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
enum : uint8_t { kBtnBlack = 0, kBtnLightGrey = 7, kBtnGrey = 8, kBtnRed = 9, kBtnWhite = 15 };

const int kCell = 24;

enum class Symbol { Cross, Triangle };

// Whether the symbol covers the pixel at (x, y) of a cell; `shift` moves it right and
// down for the sunken face. Both symbols are symmetric about the cell's centre column.
bool SymbolCovers(Symbol symbol, int x, int y, int shift) {
    const double a = x - 11.5 - shift;
    const double b = y - 11.5 - shift;
    if (symbol == Symbol::Cross) {
        if (std::fabs(a) > 4.5 || std::fabs(b) > 4.5)
            return false;
        return std::fabs(a - b) <= 1 || std::fabs(a + b) <= 1;
    }
    // A downward triangle 12 pixels wide and 6 rows high with 45-degree sides.
    if (b < -2.5 || b > 2.5)
        return false;
    return std::fabs(a) <= 5.5 - (b + 2.5);
}

// One button face: a white disc with a two-pixel rim, shaded towards the lower right
// (raised) or the upper left (sunken); black outside the disc so that OR-ing it onto
// the masked page leaves the page untouched there.
void DrawFace(IndexedImage& sheet, int left, int top, bool sunken, Symbol symbol, uint8_t ink) {
    const double radius = 11.0;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const double dx = x + 0.5 - 12.0, dy = y + 0.5 - 12.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            uint8_t colour = kBtnBlack;
            if (d <= radius) {
                // Cosine of the angle to the lower-right diagonal: 1 there, -1 upper left.
                double toward = d > 0 ? (dx + dy) / (d * std::sqrt(2.0)) : 0;
                if (sunken)
                    toward = -toward;
                colour = kBtnWhite;
                if (d > radius - 1)
                    colour = toward > -0.2 ? kBtnGrey : kBtnLightGrey;
                else if (d > radius - 2 && toward > 0.2)
                    colour = kBtnLightGrey;
                else if (SymbolCovers(symbol, x, y, sunken ? 1 : 0))
                    colour = ink;
            }
            sheet.Set(left + x, top + y, colour);
        }
    }
}

void DrawDiscMask(IndexedImage& sheet, int left, int top) {
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const double dx = x + 0.5 - 12.0, dy = y + 0.5 - 12.0;
            sheet.Set(left + x, top + y, std::sqrt(dx * dx + dy * dy) <= 11.0 ? kBtnBlack : kBtnWhite);
        }
    }
}

// Palette of the shadow sheet: the exact grey levels the window edges are made of.
enum : uint8_t {
    kShBlack,
    kShEdge,  // 0x04: the page edges of the right bar
    kSh77,
    kSh86,
    kSh96,
    kShB2,
    kShC0,
    kShCC,
    kShD7,
    kShE3,
    kShF1,
    kShWhite,
    kShCyan,
    kShTint,
    kShColourCount
};

std::vector<Rgb> ShadowPalette() {
    auto grey = [](uint8_t v) { return Rgb{v, v, v}; };
    std::vector<Rgb> p = {grey(0),    grey(0x04), grey(0x77), grey(0x86), grey(0x96), grey(0xB2),    grey(0xC0),
                          grey(0xCC), grey(0xD7), grey(0xE3), grey(0xF1), grey(0xFF), {0, 255, 255}, {204, 236, 255}};
    return p;
}

// Fills a 24-row band with one row pattern, so every row of the band is the same.
void FillBand(IndexedImage& sheet, int top, int left, const std::vector<uint8_t>& row) {
    for (int y = top; y < top + kCell; ++y)
        for (size_t x = 0; x < row.size(); ++x)
            sheet.Set(left + static_cast<int>(x), y, row[x]);
}

void DrawEdges(IndexedImage& sheet) {
    // Left-edge shade: the page seems to curve into the binding.
    const uint8_t ladder[] = {kSh77, kSh86, kSh96, kShB2, kShCC, kShD7, kShE3, kShF1};
    std::vector<uint8_t> shade(kCell, kShWhite);
    for (int x = 0; x < 16; ++x)
        shade[x] = ladder[x / 2];
    FillBand(sheet, 0, 0, shade);
    // The pressed variant is never shown; it is the same shade pushed one column in
    // behind a dark binding line.
    std::vector<uint8_t> pressedShade(kCell, kShWhite);
    pressedShade[0] = kShEdge;
    for (int x = 0; x < 16; ++x)
        pressedShade[1 + x] = ladder[x / 2];
    FillBand(sheet, 0, kCell, pressedShade);

    // Right edge bar: a stack of four page edges.
    std::vector<uint8_t> bar(kCell, kShWhite);
    for (int x : {7, 13, 18, 22})
        bar[x] = kShEdge;
    for (int x : {8, 14, 19, 23})
        bar[x] = kSh86;
    for (int x : {9, 15, 20, 21})
        bar[x] = kShC0;
    FillBand(sheet, kCell, 0, bar);
    // Pressed: the top page is lifted to the cell's left border, casting its shade.
    std::vector<uint8_t> pressedBar = bar;
    const uint8_t lifted[] = {kShEdge, kSh77, kSh86, kSh96, kShC0, kShE3};
    for (int x = 0; x <= 12; ++x)
        pressedBar[x] = x < 6 ? lifted[x] : static_cast<uint8_t>(kShWhite);
    FillBand(sheet, kCell, kCell, pressedBar);
}

// The more-pages arrow at rows 48-71: two cyan dashes and a white arrow outlined in
// cyan, each on a one-pixel black rim; the mask at columns 32-63 is black under the
// shapes and rims. The dashes sit in columns 0-10 so that the cropped phases (the
// painter skips 12 or 6 columns) show the arrow alone or with one dash.
void DrawArrow(IndexedImage& sheet) {
    const int top = 48, width = 32;
    auto inArrow = [](int x, int y) {
        const double px = x + 0.5, py = y + 0.5;
        const bool shaft = px >= 14 && px <= 22 && std::fabs(py - 12) <= 3;
        const bool head = px >= 22 && px <= 31 && std::fabs(py - 12) <= 31 - px;
        return shaft || head;
    };
    auto inDash = [](int x, int y) { return y >= 9 && y <= 14 && ((x >= 1 && x <= 3) || (x >= 7 && x <= 9)); };
    auto inShape = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < kCell && (inArrow(x, y) || inDash(x, y));
    };
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t colour = kShBlack;
            bool covered = true;
            if (inDash(x, y)) {
                colour = kShCyan;
            } else if (inArrow(x, y)) {
                const bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) || !inArrow(x, y + 1);
                colour = edge ? kShCyan : kShWhite;
            } else {
                covered = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        covered = covered || inShape(x + dx, y + dy);
            }
            sheet.Set(x, top + y, colour);
            sheet.Set(width + x, top + y, covered ? kShBlack : kShWhite);
        }
    }
}

// A scene for the icon: shapes painted in order, later ones over earlier ones.
struct Shape {
    std::function<bool(double, double)> contains;
    uint8_t r, g, b;
};

bool InRect(double x, double y, double x0, double y0, double x1, double y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1;
}

// Inside the triangle (a, b, c), any winding.
bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    const double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

std::vector<Shape> IconScene(int size) {
    // Strokes stay at least one pixel wide at 16 x 16.
    const double line = std::max(0.05, 1.1 / size);
    std::vector<Shape> s;
    // An upright page with two panels in its upper half.
    s.push_back({[](double x, double y) { return InRect(x, y, 0.10, 0.04, 0.80, 0.96); }, 0, 0, 0});
    s.push_back({[=](double x, double y) { return InRect(x, y, 0.10 + line, 0.04 + line, 0.80 - line, 0.96 - line); },
                 255, 255, 255});
    s.push_back(
        {[=](double x, double y) { return InRect(x, y, 0.10, 0.42 - line / 2, 0.80, 0.42 + line / 2); }, 0, 0, 0});
    s.push_back(
        {[=](double x, double y) { return InRect(x, y, 0.47 - line / 2, 0.04, 0.47 + line / 2, 0.42); }, 0, 0, 0});
    // A speech balloon in the link-tint blue over the lower right, its tail to the left.
    const double cx = 0.60, cy = 0.70, rx = 0.36, ry = 0.23;
    auto tail = [](double x, double y, double grow) {
        return InTriangle(x, y, 0.30 - grow, 0.98 + grow, 0.40, 0.74 - grow, 0.55, 0.82 + grow);
    };
    s.push_back({[=](double x, double y) { return InEllipse(x, y, cx, cy, rx + line, ry + line) || tail(x, y, line); },
                 0, 0, 0});
    s.push_back({[=](double x, double y) { return InEllipse(x, y, cx, cy, rx, ry) || tail(x, y, 0); }, 204, 236, 255});
    // Three dots of talk.
    for (double dx : {-0.14, 0.0, 0.14})
        s.push_back({[=](double x, double y) { return InEllipse(x, y, cx + dx, cy, 0.045, 0.045); }, 0, 0, 0});
    return s;
}

}  // namespace

IndexedImage DrawButtonSheet() {
    IndexedImage sheet(3 * kCell, 3 * kCell, kVgaPalette, kBtnWhite);
    struct Row {
        Symbol symbol;
        uint8_t ink;
    } rows[] = {{Symbol::Cross, kBtnBlack}, {Symbol::Triangle, kBtnBlack}, {Symbol::Cross, kBtnRed}};
    for (int r = 0; r < 3; ++r) {
        DrawFace(sheet, 0, r * kCell, false, rows[r].symbol, rows[r].ink);
        DrawFace(sheet, kCell, r * kCell, true, rows[r].symbol, rows[r].ink);
        DrawDiscMask(sheet, 2 * kCell, r * kCell);
    }
    return sheet;
}

IndexedImage DrawShadowSheet() {
    IndexedImage sheet(64, 88, ShadowPalette(), kShWhite);
    DrawEdges(sheet);
    DrawArrow(sheet);
    for (int y = 72; y < 84; ++y)
        for (int x = 0; x < 16; ++x)
            sheet.Set(x, y, kShTint);
    return sheet;
}

RgbaImage DrawProgramIcon(int size) {
    const std::vector<Shape> scene = IconScene(size);
    const int samples = 8;  // 8 x 8 samples per pixel for smooth edges
    RgbaImage image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = (px + (sx + 0.5) / samples) / size;
                    const double y = (py + (sy + 0.5) / samples) / size;
                    for (auto it = scene.rbegin(); it != scene.rend(); ++it) {
                        if (it->contains(x, y)) {
                            r += it->r;
                            g += it->g;
                            b += it->b;
                            a += 1;
                            break;
                        }
                    }
                }
            }
            uint8_t* out = &image.rgba[(static_cast<size_t>(py) * size + px) * 4];
            if (a > 0) {
                // Straight alpha: the colour is the mean of the covered samples only.
                out[0] = static_cast<uint8_t>(std::lround(r / a));
                out[1] = static_cast<uint8_t>(std::lround(g / a));
                out[2] = static_cast<uint8_t>(std::lround(b / a));
                out[3] = static_cast<uint8_t>(std::lround(255.0 * a / (samples * samples)));
            }
        }
    }
    return image;
}

std::vector<uint8_t> BuildButtonBmp() {
    return EncodeBmp(DrawButtonSheet(), 4);
}

std::vector<uint8_t> BuildShadowBmp() {
    return EncodeBmp(DrawShadowSheet(), 8);
}

std::vector<uint8_t> BuildProgramIco() {
    return EncodeIco({DrawProgramIcon(48), DrawProgramIcon(32), DrawProgramIcon(16)});
}
