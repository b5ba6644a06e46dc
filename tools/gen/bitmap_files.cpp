#include "bitmap_files.h"

#include <stdexcept>

IndexedImage::IndexedImage(int w, int h, std::vector<Rgb> colours, uint8_t fill)
    : width(w), height(h), palette(std::move(colours)), pixels(static_cast<size_t>(w) * h, fill) {}

void IndexedImage::Set(int x, int y, uint8_t index) {
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[static_cast<size_t>(y) * width + x] = index;
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER; icons store twice the height (colour rows, then the mask rows).
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageSize) {
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
}

size_t RowBytes(int width, int bits) {
    return ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const IndexedImage& image, int bitsPerPixel) {
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        throw std::invalid_argument("EncodeBmp: 4 or 8 bits per pixel");
    const size_t entries = size_t{1} << bitsPerPixel;
    if (image.palette.size() > entries)
        throw std::invalid_argument("EncodeBmp: palette too large");
    const size_t rowBytes = RowBytes(image.width, bitsPerPixel);
    const uint32_t imageSize = static_cast<uint32_t>(rowBytes * image.height);
    const uint32_t offset = static_cast<uint32_t>(14 + 40 + entries * 4);

    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    PutInfoHeader(out, image.width, image.height, bitsPerPixel, imageSize);
    for (size_t i = 0; i < entries; ++i) {
        const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t index = image.At(x, y);
            if (bitsPerPixel == 8)
                row[x] = index;
            else
                row[x / 2] |= (x % 2 == 0) ? static_cast<uint8_t>(index << 4) : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> EncodeIco(const std::vector<RgbaImage>& images) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const RgbaImage& image : images) {
        const size_t maskRow = RowBytes(image.width, 1);
        const uint32_t imageSize = static_cast<uint32_t>((image.width * 4 + maskRow) * image.height);
        std::vector<uint8_t> body;
        PutInfoHeader(body, image.width, image.height * 2, 32, imageSize);
        for (int y = image.height - 1; y >= 0; --y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                body.insert(body.end(), {p[2], p[1], p[0], p[3]});
            }
        }
        for (int y = image.height - 1; y >= 0; --y) {
            std::vector<uint8_t> row(maskRow, 0);
            for (int x = 0; x < image.width; ++x) {
                if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 0)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            body.insert(body.end(), row.begin(), row.end());
        }
        bodies.push_back(std::move(body));
    }

    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, static_cast<uint32_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].width >= 256 ? 0 : images[i].width));
        out.push_back(static_cast<uint8_t>(images[i].height >= 256 ? 0 : images[i].height));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits
        Put32(out, static_cast<uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}
