// A black-and-white canvas that paints polygons at several samples per pixel and
// resolves them to anti-aliased grey levels: the drawing surface of the backgrounds.
#pragma once

#include <cstdint>
#include <vector>

struct InkPoint {
    double x, y;
};

class InkCanvas {
  public:
    // `samples` per axis: each output pixel averages samples x samples points.
    InkCanvas(int width, int height, int samples);

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints a simple polygon (even-odd rule) in pixel coordinates with ink (true) or
    // paper (false); later paint covers earlier paint.
    void Fill(const std::vector<InkPoint>& polygon, bool ink);
    void Disc(InkPoint centre, double radius, bool ink);
    // A quadrilateral from `a` to `b` whose width changes linearly from `widthA` to
    // `widthB`; a width of 0 gives a pointed end.
    void Taper(InkPoint a, InkPoint b, double widthA, double widthB, bool ink);

    // One grey byte per pixel, rows top to bottom: 255 paper, 0 full ink.
    std::vector<uint8_t> Resolve() const;

  private:
    int width_, height_, samples_;
    std::vector<uint8_t> cells_;  // one byte per sample, 1 = ink
};
