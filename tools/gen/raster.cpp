#include "raster.h"

#include <algorithm>
#include <cmath>

InkCanvas::InkCanvas(int width, int height, int samples)
    : width_(width),
      height_(height),
      samples_(samples),
      cells_(static_cast<size_t>(width) * samples * height * samples, 0) {}

void InkCanvas::Fill(const std::vector<InkPoint>& polygon, bool ink) {
    if (polygon.size() < 3)
        return;
    const int rowCount = height_ * samples_, columnCount = width_ * samples_;
    double top = polygon[0].y, bottom = polygon[0].y;
    for (const InkPoint& p : polygon) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int firstRow = std::max(0, static_cast<int>(std::floor(top * samples_)));
    const int lastRow = std::min(rowCount - 1, static_cast<int>(std::ceil(bottom * samples_)));
    std::vector<double> crossings;
    for (int row = firstRow; row <= lastRow; ++row) {
        const double y = (row + 0.5) / samples_;
        crossings.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const InkPoint& a = polygon[i];
            const InkPoint& b = polygon[(i + 1) % polygon.size()];
            // Half-open in y so a vertex on the scan line counts once.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y))
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        uint8_t* line = &cells_[static_cast<size_t>(row) * columnCount];
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Samples whose centres lie inside [left, right).
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] * samples_ - 0.5)));
            const int to = std::min(columnCount, static_cast<int>(std::ceil(crossings[i + 1] * samples_ - 0.5)));
            if (from < to)
                std::fill(line + from, line + to, ink ? 1 : 0);
        }
    }
}

void InkCanvas::Disc(InkPoint centre, double radius, bool ink) {
    // Enough corners that the polygon's error stays below a tenth of a sample.
    const int corners = std::max(12, static_cast<int>(std::ceil(M_PI * std::sqrt(radius * samples_ * 5))));
    std::vector<InkPoint> polygon;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        polygon.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    Fill(polygon, ink);
}

void InkCanvas::Taper(InkPoint a, InkPoint b, double widthA, double widthB, bool ink) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    const double nx = -dy / length, ny = dx / length;
    Fill({{a.x + nx * widthA / 2, a.y + ny * widthA / 2},
          {b.x + nx * widthB / 2, b.y + ny * widthB / 2},
          {b.x - nx * widthB / 2, b.y - ny * widthB / 2},
          {a.x - nx * widthA / 2, a.y - ny * widthA / 2}},
         ink);
}

std::vector<uint8_t> InkCanvas::Resolve() const {
    const int columnCount = width_ * samples_;
    const int area = samples_ * samples_;
    std::vector<uint8_t> grey(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int inked = 0;
            for (int sy = 0; sy < samples_; ++sy) {
                const uint8_t* line = &cells_[static_cast<size_t>(y * samples_ + sy) * columnCount + x * samples_];
                for (int sx = 0; sx < samples_; ++sx)
                    inked += line[sx];
            }
            grey[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(255 - (255 * inked + area / 2) / area);
        }
    }
    return grey;
}
