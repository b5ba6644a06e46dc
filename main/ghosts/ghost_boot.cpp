#include "ghosts/ghost_boot.h"

#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "frame/trace.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "interop/fmo.h"
#include "shiori/events.h"
#include "shiori/module_host.h"
#include "shiori/shiori.h"
#include "window/cover_card.h"
#include "window/surface_mask.h"

bool justBooted = false;
ImageHandle coverImage = 0;
bool coverColourKeyed = false;

namespace {

void TraceStage(int stage) {
    Trace("LoadGhost ステージ" + IntToText(stage));
}

// The first cover file that loads, in order of preference.
void FindCover(const std::string& ghostFolder) {
    const char* const candidates[] = {"cover.png", "thumbnail.pnr", "thumbnail.png", "ghost\\master\\thumbnail.pnr",
                                      "ghost\\master\\thumbnail.png"};
    coverImage = 0;
    coverColourKeyed = false;
    for (const char* name : candidates) {
        ClearImageError();
        ImageHandle image = LoadImageFile(ghostFolder + name);
        if (GetImageError() == 0 && image != 0) {
            coverImage = image;
            std::string file(name);
            coverColourKeyed = file.compare(file.size() - 4, 4, ".pnr") == 0;
            return;
        }
        if (image)
            FreeImage(image);
    }
}

// Without a cover file, a copy of surface 5 (or else 0) stands in, as stored.
void CoverFromSurface() {
    for (const char* id : {"5", "0"}) {
        if (ImageHandle picture = SurfacePicture(id)) {
            coverImage = DuplicateImage(picture);
            return;
        }
    }
}

// A .pnr cover's key colour, taken from its top-left pixel, becomes white.
void WhitenCoverKey() {
    const ImageLayout* layout = GetImageLayout(coverImage);
    if (!layout)
        return;
    uint32_t key = GetImagePixel(coverImage, 0, 0);
    for (int32_t y = 0; y < layout->header->biHeight; ++y)
        for (int32_t x = 0; x < layout->header->biWidth; ++x)
            if (GetImagePixel(coverImage, x, y) == key)
                SetImagePixel(coverImage, x, y, 0xFFFFFF);
}

}  // namespace

bool LoadGhost(GhostInfo ghost) {
    TraceStage(1);
    currentGhost = ghost;
    justBooted = true;
    std::string ghostFolder = programFolder + "ghost\\" + currentGhost.dirName + "\\";
    FindCover(ghostFolder);

    TraceStage(2);
    ListShells();
    TraceStage(3);
    ReadGhostProfile();
    TraceStage(4);
    if (!LoadShell())
        return false;  // reported and unloaded by the shell loader

    TraceStage(5);
    if (!coverImage)
        CoverFromSurface();
    TraceStage(6);
    if (coverImage)
        MakeImage24Bit(coverImage);
    TraceStage(7);
    if (coverImage && coverColourKeyed)
        WhitenCoverKey();

    TraceStage(8);
    if (!LoadShioriModule()) {
        UnloadGhost();
        return false;
    }
    TraceStage(9);
    InitializeShiori();
    TraceStage(10);
    ++ghostBootCounts[currentGhost.name];
    TraceStage(11);
    DrawCoverCard();  // the boot's first page
    lastScript.clear();
    TraceStage(12);
    StopClockTimer();
    PublishGhostEntry();  // SSTP clients find the ghost from here on
    Trace("LoadGhost終了");
    return true;
}

void ChangeGhost(GhostInfo ghost) {
    PlaySoundEffect(5);
    ShowMessageWindow("ゴースト 交代中です...\\n\\n" + ghost.name + " / " + ghost.craftman);
    UnloadGhost();
    bool booted = LoadGhost(ghost);
    StartMessageCloseTimer();
    if (!booted)
        ReportError(ghost.name, "E0043:ゴーストを起動できませんでした。(0)");
}
