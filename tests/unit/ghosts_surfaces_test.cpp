#include <gtest/gtest.h>

#include <filesystem>

#include <sstream>

#include "comic/balloons.h"
#include "frame/frame.h"
#include "frame/test_hooks.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "window/surface_mask.h"

namespace {

namespace fs = std::filesystem;
using Elements = std::map<std::string, std::vector<SurfaceElement>>;
using Collisions = std::map<std::string, std::vector<CollisionArea>>;

// "key:id@x,y;..." and "key:name(l,t,r,b);..." summaries keep the tables readable.
std::string Describe(const Elements& elements) {
    std::ostringstream out;
    for (const auto& [key, list] : elements) {
        out << key << ":";
        for (const auto& e : list)
            out << e.surfaceId << "@" << e.x << "," << e.y << ";";
        out << " ";
    }
    return out.str();
}
std::string Describe(const Collisions& collisions) {
    std::ostringstream out;
    for (const auto& [key, list] : collisions) {
        out << key << ":";
        for (const auto& c : list)
            out << c.name << "(" << c.left << "," << c.top << "," << c.right << "," << c.bottom << ");";
        out << " ";
    }
    return out.str();
}

const uint32_t kWhite = 0xFFFFFF;

}  // namespace

TEST(SurfaceIdFromFileName, DropsPrefixExtensionAndLeadingZeros) {
    struct Case {
        const char* file;
        const char* id;
    } cases[] = {
        {"surface0010.png", "10"}, {"surface0000.png", "0"}, {"surface.png", "0"},    {"surface00.png", "0"},
        {"surface5.png", "5"},     {"SURFACE17.PNG", "17"},  {"surface1a.png", "1a"}, {"surface007x0.png", "7x0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SurfaceIdFromFileName(c.file), c.id) << c.file;
}

TEST(ParseSurfacesText, ReadsBlocksElementsAndCollisions) {
    struct Case {
        std::string text, elements, collisions;
    } cases[] = {
        {"surface0\r\n{\r\nelement0,overlay,surface0100.png,10,20\r\ncollision0,10,5,60,40,Head\r\n}\r\n",
         "0:100@10,20; ", "0:Head(10,5,60,40); "},
        // No braces: the block runs until "}"; the key stays as written.
        {"surface0010\nelement0,m,surface5.png,1,2\ncollision0,1,2,3,4,Face,extra\n}\n", "0010:5@1,2; ",
         "0010:Face(1,2,3,4); "},
        // A block never closed keeps collecting; "surface" lines inside it are ignored.
        {"surface1\nsurface2\nelement0,m,surface3.png,0,0", "1:3@0,0; ", ""},
        // Lines outside a block, indented lines, and "surface" alone (empty key) are ignored.
        {"element0,m,surface1.png,1,1\ncollision0,1,2,3,4,A\nsurface\nelement0,m,surface1.png,1,1\n", "", ""},
        {"surface3\n{\n element0,m,surface1.png,1,1\n\tcollision0,1,2,3,4,A\n}\n", "", ""},
        // Collision lines need six fields and a name; element lines five fields, a surface file and a dot.
        {"surface3\ncollision0,1,2,3,4\ncollision0,1,2,3,4,\ncollision0,,,,,N\n}", "", "3:N(0,0,0,0); "},
        {"surface3\nelement0,m,surface5,1,2\nelement0,m,image5.png,1,2\nelement0,m,surface5.png,1\n}", "", ""},
        {"surface3\nelement0,m,surface.png,1,2\nelement0,m,surface000.x.png,-1, 2\n}", "3:0@1,2;0@-1,2; ", ""},
        // A dot that is the trail byte of a two-byte character does not end the id.
        {"surface3\nelement0,m,surface\x82.1.png,1,2\n}", "3:\x82.1@1,2; ", ""},
        // Numbers past 32 bits saturate instead of wrapping.
        {"surface3\ncollision0,99999999999,-99999999999,0x5,7y,N\n}", "", "3:N(2147483647,-2147483648,0,7); "},
        // A second "{" is an ordinary line; the first "}" ends the block; later blocks add up.
        {"surface0\n{\n{\n}\nelement0,m,surface1.png,1,1\nsurface0\n{\ncollision0,1,1,1,1,B\n}\n"
         "surface0\ncollision0,2,2,2,2,C\n}\n",
         "", "0:B(1,1,1,1);C(2,2,2,2); "},
    };
    for (const auto& c : cases) {
        Elements elements;
        Collisions collisions;
        ParseSurfacesText(c.text, elements, collisions);
        EXPECT_EQ(Describe(elements), c.elements) << c.text;
        EXPECT_EQ(Describe(collisions), c.collisions) << c.text;
    }
}

TEST(BuildSurfaceMask, KeyColourPixelsBecomeTransparentAndBlack) {
    const uint32_t key = 0x00FF00, figure = 0x123456;
    ImageHandle image = CreateImage(3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            SetImagePixel(image, x, y, y >= 2 && x != 1 ? figure : key);  // key also inside the figure at (1, 3)
    SurfaceImage entry;
    entry.image = image;
    BuildSurfaceMask(entry, "/nonexistent/surface0.png");
    EXPECT_EQ(entry.topRow, 2);
    EXPECT_EQ(entry.width, 3);
    EXPECT_EQ(entry.height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            bool opaque = y >= 2 && x != 1;
            EXPECT_EQ(GetImagePixel(entry.image, x, y), opaque ? figure : 0u) << x << "," << y;
            EXPECT_EQ(GetImagePixel(entry.mask, x, y), opaque ? 0u : kWhite) << x << "," << y;
        }
    }
    FreeImage(entry.image);
    FreeImage(entry.mask);

    // Every pixel in the key colour: all transparent, no opaque row.
    SurfaceImage blank;
    blank.image = CreateImage(2, 2);
    BuildSurfaceMask(blank, "");
    EXPECT_EQ(blank.topRow, -1);
    EXPECT_EQ(GetImagePixel(blank.mask, 1, 1), kWhite);
    EXPECT_EQ(GetImagePixel(blank.image, 1, 1), 0u);
    FreeImage(blank.image);
    FreeImage(blank.mask);
}

TEST(SetImagePixel, WritesBlueGreenRedAndIgnoresOutside) {
    ImageHandle image = CreateImage(5, 3);  // 15-byte rows padded to 16
    SetImagePixel(image, 4, 0, 0x010203);
    SetImagePixel(image, -1, 0, 0);
    SetImagePixel(image, 5, 0, 0);
    SetImagePixel(image, 0, 3, 0);
    const ImageLayout* layout = GetImageLayout(image);
    const uint8_t* topRow = layout->pixels + 2 * 16;  // bottom-up: the top row is stored last
    EXPECT_EQ(topRow[12], 0x01);
    EXPECT_EQ(topRow[13], 0x02);
    EXPECT_EQ(topRow[14], 0x03);
    EXPECT_EQ(GetImagePixel(image, 0, 0), kWhite);
    EXPECT_EQ(GetImagePixel(image, 4, 2), kWhite);
    FreeImage(image);
}

namespace {

// LoadShell on the fixture ghost "alice", with the fixture folder as the program folder.
class LoadShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        programFolder = std::string(QB_FIXTURES) + "/ghosts/";
        currentGhost = GhostInfo{};
        currentGhost.name = "Alice";
        currentGhost.dirName = "alice";
        reportedErrors.clear();
        liveBefore_ = CountLiveImages();
    }
    void TearDown() override {
        ReleaseSurfaces();
        EXPECT_EQ(CountLiveImages(), liveBefore_) << "every picture and mask is released";
        programFolder.clear();
        currentGhost = GhostInfo{};
        currentShellDir.clear();
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& [id, entry] : surfaceImages)
            ids.push_back(id);
        return ids;
    }
    size_t liveBefore_ = 0;
};

}  // namespace

TEST_F(LoadShellTest, ReadsHeadersOnlyAndDecodesEachSurfaceOnFirstUse) {
    currentShellDir = "master";
    ASSERT_TRUE(LoadShell());
    // Every picture whose header reads is listed (surface13 declares an absurd size and
    // is dropped at once; surface14 is cut off after its header and is still listed).
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0", "1", "10", "11", "12", "14", "15", "17", "2", "3", "4", "5", "6",
                                               "7", "8", "9"}));
    for (const auto& [id, entry] : surfaceImages) {
        EXPECT_EQ(entry.width, 8) << id;
        EXPECT_EQ(entry.height, 8) << id;
        EXPECT_EQ(entry.decoded, id == "0") << id;  // only the one that proves the shell usable
    }
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 2);

    const SurfaceImage* s3 = FindSurface("3");
    ASSERT_NE(s3, nullptr);
    EXPECT_TRUE(s3->decoded);
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 4);
    EXPECT_EQ(FindSurface("3"), s3);  // kept: asking again decodes nothing
    EXPECT_EQ(SurfacePicture("3"), s3->image);
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 4);

    // A picture that fails on first use leaves no entry, as if its file had never loaded.
    EXPECT_EQ(FindSurface("14"), nullptr);
    EXPECT_FALSE(HasSurface("14"));
    EXPECT_EQ(surfaceImages.count("14"), 0u);
    EXPECT_EQ(SurfacePicture("14"), 0u);
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 4);
    EXPECT_FALSE(HasSurface("13"));
    EXPECT_FALSE(HasSurface("100"));
}

TEST_F(LoadShellTest, DecodedSurfacesHaveTheirMasksAndTopRows) {
    currentShellDir = "master";
    ASSERT_TRUE(LoadShell());
    std::vector<std::string> usable;
    for (const std::string& id : Ids())
        if (HasSurface(id))
            usable.push_back(id);
    EXPECT_EQ(usable, (std::vector<std::string>{"0", "1", "10", "11", "12", "15", "17", "2", "3", "4", "5", "6", "7",
                                                "8", "9"}));
    EXPECT_EQ(Ids(), usable);
    EXPECT_TRUE(reportedErrors.empty());
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 2 * surfaceImages.size());

    const SurfaceImage& s3 = *FindSurface("3");
    EXPECT_EQ(s3.width, 8);
    EXPECT_EQ(s3.height, 8);
    EXPECT_EQ(s3.topRow, 2);
    EXPECT_EQ(GetImagePixel(s3.image, 2, 2), 0xC8001Eu);  // RGB(30, 0, 200)
    EXPECT_EQ(GetImagePixel(s3.image, 0, 0), 0u);
    EXPECT_EQ(GetImageLayout(s3.mask)->header->biBitCount, 1);  // the key colour: black and white
    EXPECT_EQ(GetImagePixel(s3.mask, 0, 0), kWhite);
    EXPECT_EQ(GetImagePixel(s3.mask, 3, 4), kWhite);  // the key-colour hole in the figure
    EXPECT_EQ(GetImagePixel(s3.mask, 2, 2), 0u);

    // surface0010 with its alpha file: grey levels, topRow from the first alpha of 128 or more.
    const SurfaceImage& s10 = *FindSurface("10");
    EXPECT_EQ(s10.topRow, 3);
    EXPECT_EQ(GetImageLayout(s10.mask)->header->biBitCount, 8);
    EXPECT_EQ(GetImagePixel(s10.mask, 0, 0), kWhite);     // alpha 0
    EXPECT_EQ(GetImagePixel(s10.mask, 0, 2), 0x9B9B9Bu);  // alpha 100
    EXPECT_EQ(GetImagePixel(s10.mask, 0, 3), 0x7F7F7Fu);  // alpha 128
    EXPECT_EQ(GetImagePixel(s10.mask, 0, 5), 0u);         // alpha 255
    EXPECT_EQ(GetImagePixel(s10.image, 0, 5), 0u);        // the picture keeps its blacked-out key pixels

    // An alpha file of another size and a broken one leave the key-colour mask.
    for (const char* id : {"11", "12"}) {
        EXPECT_EQ(FindSurface(id)->topRow, 2) << id;
        EXPECT_EQ(GetImagePixel(FindSurface(id)->mask, 0, 5), kWhite) << id;
        EXPECT_EQ(GetImagePixel(FindSurface(id)->mask, 2, 5), 0u) << id;
    }
    EXPECT_EQ(FindSurface("15")->topRow, -1);

    EXPECT_EQ(Describe(surfaceElements), "0:100@10,20; 0010:5@1,2; ");
    EXPECT_EQ(Describe(surfaceCollisions), "0:Head(10,5,60,40); 0010:顔(1,2,3,4); ");
}

TEST_F(LoadShellTest, SwitchingShellsLeavesNothingOfTheFirst) {
    currentShellDir = "master";
    ASSERT_TRUE(LoadShell());
    ASSERT_TRUE(HasSurface("9"));
    currentShellDir = "winter";
    ASSERT_TRUE(LoadShell());
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(GetImagePixel(SurfacePicture("3"), 2, 2), 0xC8321Eu);  // winter's RGB(30, 50, 200)
    EXPECT_FALSE(HasSurface("9"));
    EXPECT_TRUE(surfaceElements.empty());
    EXPECT_TRUE(surfaceCollisions.empty());
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 4);  // surfaces 0 and 3
}

TEST_F(LoadShellTest, SameIdFromSeveralFilesKeepsOneEntry) {
    currentShellDir = "dupes";
    ASSERT_TRUE(LoadShell());
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 2);
}

TEST_F(LoadShellTest, BrokenPicturesMakeWayForTheDefaultSurface) {
    currentShellDir = "master";
    ASSERT_TRUE(LoadShell());
    // surface14 is listed until something asks for it; then lines showing it fall back
    // to the speaker's default, exactly as for a surface the shell never had.
    ScriptLine line;
    line.surfaceId = "14";
    for (int32_t speaker : {0, 1}) {
        line.speaker = speaker;
        EXPECT_EQ(ResolveSurface(line).imageId, speaker == 0 ? "0" : "10");
    }
}

TEST_F(LoadShellTest, ProvingTheShellUsableDecodesUntilOnePictureLoads) {
    fs::path shell = fs::path(testing::TempDir()) / "decode_one" / "ghost" / "alice" / "shell" / "mixed";
    fs::remove_all(shell.parent_path().parent_path().parent_path());
    fs::create_directories(shell);
    fs::path fixtures = fs::path(QB_FIXTURES) / "ghosts" / "ghost" / "alice" / "shell";
    fs::copy_file(fixtures / "broken" / "surface0.png", shell / "surface0.png");   // header only
    fs::copy_file(fixtures / "master" / "surface14.png", shell / "surface1.png");  // header only
    fs::copy_file(fixtures / "master" / "surface3.png", shell / "surface2.png");   // sound
    fs::copy_file(fixtures / "master" / "surface3.png", shell / "surface3.png");   // sound
    programFolder = (shell.parent_path().parent_path().parent_path().parent_path()).string() + "/";
    currentShellDir = "mixed";
    ASSERT_TRUE(LoadShell());
    EXPECT_TRUE(reportedErrors.empty());
    // 0 is tried first, then the others in order until one loads; the rest wait.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "3"}));
    EXPECT_TRUE(surfaceImages["2"].decoded);
    EXPECT_FALSE(surfaceImages["3"].decoded);
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 2);
    ReleaseSurfaces();
    fs::remove_all(shell.parent_path().parent_path().parent_path());
}

TEST_F(LoadShellTest, ShellWithoutUsablePicturesReportsE0029AndUnloads) {
    // Unloading saves the ghost's profile: work on a copy of the fixtures.
    std::filesystem::path copy = std::filesystem::path(testing::TempDir()) / "e0029";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(std::string(QB_FIXTURES) + "/ghosts", copy, std::filesystem::copy_options::recursive);
    programFolder = copy.string() + "/";
    for (const char* shell : {"nosurface", "broken", "missing"}) {
        reportedErrors.clear();
        currentGhost.name = "Alice";
        currentGhost.dirName = "alice";
        currentShellDir = shell;
        EXPECT_FALSE(LoadShell()) << shell;
        ASSERT_EQ(reportedErrors.size(), 1u) << shell;
        EXPECT_EQ(reportedErrors[0].caption, "エラー - Alice");
        EXPECT_EQ(reportedErrors[0].message, "E0029:シェル読み込みに失敗しました。");
        EXPECT_EQ(currentGhost.name, "") << shell;  // the ghost was unloaded
        EXPECT_TRUE(surfaceImages.empty());
    }
    std::filesystem::remove_all(copy);
}
