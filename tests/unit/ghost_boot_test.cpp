#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/frame.h"
#include "frame/settings.h"
#include "frame/test_hooks.h"
#include "frame/trace.h"
#include "ghosts/ghost_boot.h"
#include "ghosts/surface_store.h"
#include "images/codec.h"
#include "shiori/module_host.h"
#include "shiori/test_module.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// A 2 x 2 picture: pixel (0, 0) in `key`, the others in `colour`.
void WritePicture(const fs::path& path, uint32_t key, uint32_t colour) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 4; ++i) {
        uint32_t c = i == 0 ? key : colour;
        rgb.insert(rgb.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
    std::string bytes = EncodePng(rgb.data(), 2, 2);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class GhostBoot : public testing::Test {
  protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this file in parallel.
        folder_ = fs::path(testing::TempDir()) /
                  (std::string("qb_boot_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "ghost");
        fs::copy(fs::path(QB_FIXTURES) / "boot" / "testghost", folder_ / "ghost" / "testghost",
                 fs::copy_options::recursive);
        std::ofstream(folder_ / "ghost" / "testghost" / "ghost" / "master" / "test_shiori.dll") << "module";
        programFolder = folder_.string() + "/";
        traceLogPath = (folder_ / "T_Log.txt").string();
        testModule = TestModule{};
        reportedErrors.clear();
        ghostBootCounts.clear();
        ghost_.name = "テストゴースト";
        ghost_.craftman = "Tester";
        ghost_.shioriFile = "test_shiori.dll";
        ghost_.dirName = "testghost";
    }
    void TearDown() override {
        UnloadGhost();
        fs::remove_all(folder_);
    }
    fs::path Ghost(const char* relative) const { return folder_ / "ghost" / "testghost" / relative; }

    fs::path folder_;
    GhostInfo ghost_;
};

}  // namespace

TEST_F(GhostBoot, CoverComesFromTheFirstFileThatLoadsOrFromASurface) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, uint32_t>> files;  // cover files and their colour (key green)
        bool surface5;
        uint32_t expectedKey, expectedOther;
        int otherX = 1, otherY = 1;
    } cases[] = {
        {"cover before thumbnail", {{"cover.png", kRed}, {"thumbnail.png", kBlue}}, false, kGreen, kRed},
        {"broken cover is skipped", {{"cover.png", 0}, {"thumbnail.png", kBlue}}, false, kGreen, kBlue},
        {"pnr key colour becomes white", {{"ghost/master/thumbnail.pnr", kRed}}, false, kWhite, kRed},
        {"thumbnail.pnr before thumbnail.png",
         {{"thumbnail.png", kBlue}, {"thumbnail.pnr", kRed}},
         false,
         kWhite,
         kRed},
        // Surface copies are taken as stored: the mask has blacked out their key colour.
        {"surface 0 without a cover", {}, false, 0x000000, 0x2030C0, 5, 10},
        {"surface 5 before surface 0", {}, true, 0x000000, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const auto& file : c.files) {
            if (file.second == 0) {
                fs::create_directories(Ghost(file.first).parent_path());
                std::ofstream(Ghost(file.first)) << "not a picture";
            } else {
                WritePicture(Ghost(file.first), kGreen, file.second);
            }
        }
        if (c.surface5)
            WritePicture(Ghost("shell/master/surface5.png"), kGreen, kBlue);
        ASSERT_TRUE(LoadGhost(ghost_));
        ASSERT_NE(coverImage, 0u);
        EXPECT_EQ(GetImagePixel(coverImage, 0, 0), c.expectedKey);
        EXPECT_EQ(GetImagePixel(coverImage, c.otherX, c.otherY), c.expectedOther);
        UnloadGhost();
        EXPECT_EQ(coverImage, 0u);
    }
}

TEST_F(GhostBoot, BootCountsAndModuleFailureUnloads) {
    ASSERT_TRUE(LoadGhost(ghost_));
    EXPECT_TRUE(justBooted);
    EXPECT_EQ(ghostBootCounts["テストゴースト"], 1);
    EXPECT_EQ(currentGhost.name, "テストゴースト");
    EXPECT_EQ(testModule.calls.at(1), "load " + programFolder + "ghost\\testghost\\ghost\\master\\");

    UnloadGhost();
    testModule = TestModule{};
    testModule.hasLoad = false;
    EXPECT_FALSE(LoadGhost(ghost_));
    ASSERT_EQ(reportedErrors.size(), 1u);
    EXPECT_EQ(reportedErrors[0].message.substr(0, 6), "E0032:");
    EXPECT_EQ(currentGhost.name, "");
    EXPECT_TRUE(surfaceImages.empty());
    EXPECT_EQ(coverImage, 0u);
    EXPECT_EQ(ghostBootCounts["テストゴースト"], 1);  // only a boot that gets through counts
    UnloadGhost();                                    // a second unload is harmless
}
