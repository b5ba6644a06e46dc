#include "backgrounds.h"

#include "raster.h"

#include <cmath>
#include <random>

namespace {

const int kSamples = 4;  // 4 x 4 samples per pixel: smooth edges on thin lines

// Uniform in [0, 1) straight from the engine, so the pictures do not depend on how a
// standard library implements its distributions.
class Dice {
  public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    double Unit() { return engine_() / 4294967296.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }

  private:
    std::mt19937 engine_;
};

InkPoint Polar(InkPoint centre, double angle, double radius) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// Concentration lines: dark wedges that come in from beyond the edges and point at the
// centre, leaving a clear oval where the character stands.
void DrawGather(InkCanvas& c, Dice& dice) {
    const double n = c.width();
    const InkPoint centre{n / 2, n / 2};
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * (i + dice.Between(0, 0.9)) / count;
        const double tip = n * dice.Between(0.27, 0.42);
        const double outer = n * 0.75;  // beyond the corners
        const double halfBase = n * (0.0012 + 0.0085 * std::pow(dice.Unit(), 2.2));
        const InkPoint a = Polar(centre, angle, tip);
        const InkPoint base = Polar(centre, angle, outer);
        const double px = -std::sin(angle), py = std::cos(angle);
        c.Fill({a, {base.x + px * halfBase, base.y + py * halfBase}, {base.x - px * halfBase, base.y - py * halfBase}},
               true);
    }
}

// Gloom lines: close vertical strokes hanging from the top edge, tapering to points at
// uneven depths.
void DrawFall(InkCanvas& c, Dice& dice) {
    const double n = c.width();
    const double spacing = n / 120;
    for (int i = 0; i < 120; ++i) {
        const double x = (i + 0.5 + dice.Between(-0.3, 0.3)) * spacing;
        const double length = n * (0.30 + 0.55 * std::pow(dice.Unit(), 0.7));
        const double width = n * dice.Between(0.0012, 0.0042);
        c.Taper({x, -1}, {x, length}, width, 0, true);
    }
    // Shorter strokes between them thicken the shadow near the top.
    for (int i = 0; i < 120; ++i) {
        const double x = (i + 1.0 + dice.Between(-0.2, 0.2)) * spacing;
        const double length = n * dice.Between(0.08, 0.28);
        c.Taper({x, -1}, {x, length}, n * dice.Between(0.0008, 0.0025), 0, true);
    }
}

// A flash burst: a dense ring of needle-thin rays round a white centre, each swelling
// a little and fading out to a point, like a sea urchin.
void DrawFlash(InkCanvas& c, Dice& dice) {
    const double n = c.width();
    const InkPoint centre{n / 2, n / 2};
    const int count = 720;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * (i + dice.Unit()) / count;
        const double inner = n * dice.Between(0.13, 0.22);
        const double outer = inner + n * (0.12 + 0.50 * std::pow(dice.Unit(), 1.6));
        const double swell = inner + (outer - inner) * dice.Between(0.15, 0.35);
        const double halfWidth = n * dice.Between(0.0005, 0.0018);
        const InkPoint a = Polar(centre, angle, inner), b = Polar(centre, angle, outer);
        const InkPoint m = Polar(centre, angle, swell);
        const double px = -std::sin(angle), py = std::cos(angle);
        c.Fill({a, {m.x + px * halfWidth, m.y + py * halfWidth}, b, {m.x - px * halfWidth, m.y - py * halfWidth}},
               true);
    }
}

// Speed lines: long horizontal strokes of mixed weight running across the picture,
// thinner towards the middle band.
void DrawHorzline(InkCanvas& c, Dice& dice) {
    const double n = c.width();
    const int count = 170;
    for (int i = 0; i < count; ++i) {
        const double y = n * (i + dice.Unit()) / count;
        const double fromMiddle = std::fabs(y / n - 0.5) * 2;  // 0 in the middle, 1 at the edges
        if (dice.Unit() > 0.35 + 0.65 * fromMiddle)
            continue;
        const double start = n * dice.Between(-0.5, 0.4);
        const double end = start + n * dice.Between(0.6, 1.4);
        const double thick = n * (0.001 + 0.0045 * std::pow(dice.Unit(), 2.0) * (0.4 + 0.6 * fromMiddle));
        const double peak = start + (end - start) * dice.Between(0.3, 0.7);
        c.Taper({start, y}, {peak, y}, 0, thick, true);
        c.Taper({peak, y}, {end, y}, thick, 0, true);
    }
}

// Four-pointed sparkle, its sides curving in.
std::vector<InkPoint> Sparkle(InkPoint centre, double radius, double waist) {
    std::vector<InkPoint> star;
    for (int i = 0; i < 8; ++i) {
        const double r = (i % 2 == 0) ? radius : radius * waist;
        star.push_back(Polar(centre, -M_PI / 2 + i * M_PI / 4, r));
    }
    return star;
}

// A light, cheerful scatter of outlined five-petal flowers, sparkles and small rings,
// kept apart from each other.
void DrawHappy(InkCanvas& c, Dice& dice) {
    const double n = c.width();
    const double stroke = n * 0.0028;
    struct Placed {
        InkPoint centre;
        double radius;
    };
    std::vector<Placed> placed;
    for (int attempt = 0; attempt < 4000 && placed.size() < 46; ++attempt) {
        const InkPoint centre{dice.Between(0, n), dice.Between(0, n)};
        const double radius = n * dice.Between(0.022, 0.055);
        bool free = true;
        for (const Placed& p : placed)
            free = free && std::hypot(p.centre.x - centre.x, p.centre.y - centre.y) > (p.radius + radius) * 1.35;
        if (!free)
            continue;
        placed.push_back({centre, radius});
        const double kind = dice.Unit();
        if (kind < 0.5) {
            const double turn = dice.Between(0, 2 * M_PI / 5);
            const double petal = radius * 0.42;
            std::vector<InkPoint> petals;
            for (int k = 0; k < 5; ++k)
                petals.push_back(Polar(centre, turn + k * 2 * M_PI / 5, radius - petal));
            for (const InkPoint& p : petals)
                c.Disc(p, petal + stroke, true);
            for (const InkPoint& p : petals)
                c.Disc(p, petal, false);
            c.Disc(centre, radius * 0.27 + stroke, true);
            c.Disc(centre, radius * 0.27, false);
        } else if (kind < 0.85) {
            c.Fill(Sparkle(centre, radius, 0.28), true);
            c.Fill(Sparkle(centre, radius - stroke * 2.2, 0.28 * (radius - stroke * 4) / (radius - stroke * 2.2)),
                   false);
            c.Disc(Polar(centre, -M_PI / 4, radius * 0.9), radius * 0.1, true);
        } else {
            c.Disc(centre, radius * 0.45 + stroke, true);
            c.Disc(centre, radius * 0.45, false);
        }
    }
    // Tiny dots fill the gaps with a little twinkle.
    for (int i = 0; i < 70; ++i) {
        const InkPoint p{dice.Between(0, n), dice.Between(0, n)};
        bool free = true;
        for (const Placed& q : placed)
            free = free && std::hypot(q.centre.x - p.x, q.centre.y - p.y) > q.radius * 1.3;
        if (free)
            c.Disc(p, n * dice.Between(0.002, 0.004), true);
    }
}

}  // namespace

const std::vector<std::string>& BackgroundNames() {
    static const std::vector<std::string> names = {"none", "happy", "gather", "fall", "flash", "horzline"};
    return names;
}

std::vector<uint8_t> RenderBackground(const std::string& name, int size) {
    InkCanvas canvas(size, size, kSamples);
    struct Painter {
        const char* name;
        uint32_t seed;
        void (*draw)(InkCanvas&, Dice&);
    } painters[] = {
        {"none", 0, nullptr},           {"happy", 0x48415050, DrawHappy}, {"gather", 0x47415448, DrawGather},
        {"fall", 0x46414C4C, DrawFall}, {"flash", 0x464C5348, DrawFlash}, {"horzline", 0x484F525A, DrawHorzline},
    };
    for (const Painter& p : painters) {
        if (name != p.name)
            continue;
        Dice dice(p.seed);
        if (p.draw)
            p.draw(canvas, dice);
        return canvas.Resolve();
    }
    return {};
}
