#include "frame/media.h"

#include "frame/frame.h"
#include "platform/files.h"

std::array<std::string, kMediaSlots> soundEffects;
std::array<ImageHandle, kMediaSlots> backgroundImages{};

namespace {
const char* const kSoundFiles[kMediaSlots] = {
    "qbdata\\se\\menu.wav",  "qbdata\\se\\page.wav",   "qbdata\\se\\minimize.wav",
    "qbdata\\se\\about.wav", "qbdata\\se\\wakeup.wav", "qbdata\\se\\change.wav",
};
const char* const kBackgroundFiles[kMediaSlots] = {
    "none.png", "happy.png", "gather.png", "fall.png", "flash.png", "horzline.png",
};
}  // namespace

void LoadSoundEffects() {
    for (int i = 0; i < kMediaSlots; ++i) {
        std::string bytes;
        soundEffects[i] = ReadWholeFile(programFolder + kSoundFiles[i], bytes) ? std::move(bytes) : std::string();
    }
}

void LoadBackgrounds() {
    LoadBackgroundsFrom(programFolder + "qbdata\\bg\\");
}

int LoadBackgroundsFrom(const std::string& folder) {
    // A file that cannot be opened or is no picture loads as 0: the slot stays empty.
    int loaded = 0;
    for (int i = 0; i < kMediaSlots; ++i) {
        backgroundImages[i] = LoadImageFile(folder + kBackgroundFiles[i]);
        loaded += backgroundImages[i] != 0;
    }
    return loaded;
}

void ReleaseMedia() {
    for (ImageHandle& image : backgroundImages) {
        if (image)
            FreeImage(image);
        image = 0;
    }
    for (std::string& sound : soundEffects)
        std::string().swap(sound);
}
