// The main program's bitmaps and icon are generated; the committed files must be exactly
// what the generator makes, so a change to the art is always made in code.
#include "resource_art.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<uint8_t> ReadCommitted(const std::string& name) {
    std::ifstream in(std::string(QB_FIXTURES) + "/../../main/resources/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ResourceArt, CommittedFilesAreWhatTheGeneratorMakes) {
    struct Case {
        const char* file;
        std::vector<uint8_t> (*build)();
    } cases[] = {{"btn.bmp", BuildButtonBmp}, {"shadow.bmp", BuildShadowBmp}, {"quibbet.ico", BuildProgramIco}};
    for (const Case& c : cases) {
        const auto committed = ReadCommitted(c.file);
        ASSERT_FALSE(committed.empty()) << c.file;
        EXPECT_TRUE(committed == c.build()) << c.file << " differs: run gen_resources main/resources";
    }
}

// The painter ANDs the mask and ORs the face: wherever the mask is white the face must be
// black, or the button would smear colour over the page round its disc.
TEST(ResourceArt, ButtonFacesAreBlackWhereTheMaskKeepsThePage) {
    const IndexedImage sheet = DrawButtonSheet();
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    for (int row = 0; row < 3; ++row) {
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const Rgb mask = sheet.ColourAt(48 + x, row * 24 + y);
                ASSERT_TRUE(mask == black || mask == white);
                if (mask == white) {
                    EXPECT_TRUE(sheet.ColourAt(x, row * 24 + y) == black) << row << " " << x << "," << y;
                    EXPECT_TRUE(sheet.ColourAt(24 + x, row * 24 + y) == black) << row << " " << x << "," << y;
                }
            }
        }
    }
}

// Same rule for the more-pages arrow, whose image and mask sit side by side.
TEST(ResourceArt, ArrowImageIsBlackOutsideItsMask) {
    const IndexedImage sheet = DrawShadowSheet();
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    int covered = 0;
    for (int y = 48; y < 72; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (sheet.ColourAt(32 + x, y) == white)
                EXPECT_TRUE(sheet.ColourAt(x, y) == black) << x << "," << y;
            else
                ++covered;
        }
    }
    EXPECT_GT(covered, 100);
}
