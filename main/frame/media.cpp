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
    "qbdata\\bg\\none.png", "qbdata\\bg\\happy.png", "qbdata\\bg\\gather.png",
    "qbdata\\bg\\fall.png", "qbdata\\bg\\flash.png", "qbdata\\bg\\horzline.png",
};
}  // namespace

void LoadSoundEffects() {
    for (int i = 0; i < kMediaSlots; ++i) {
        std::string bytes;
        soundEffects[i] = ReadWholeFile(programFolder + kSoundFiles[i], bytes) ? std::move(bytes) : std::string();
    }
}

void LoadBackgrounds() {
    // A file that cannot be opened or is no picture loads as 0: the slot stays empty.
    for (int i = 0; i < kMediaSlots; ++i)
        backgroundImages[i] = LoadImageFile(programFolder + kBackgroundFiles[i]);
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
