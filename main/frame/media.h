// The six sound effects and six panel backgrounds every page uses, loaded once at start.
#pragma once

#include <array>
#include <string>

#include "images/images.h"

constexpr int kMediaSlots = 6;

extern std::array<std::string, kMediaSlots> soundEffects;      // whole WAV files; empty when missing
extern std::array<ImageHandle, kMediaSlots> backgroundImages;  // 0 when missing

// Fills every slot whose file opens; the others stay empty, each in its own place.
void LoadSoundEffects();
void LoadBackgrounds();
// The same from another folder (ending with a backslash); the number of slots filled.
int LoadBackgroundsFrom(const std::string& folder);
void ReleaseMedia();

// Plays one slot without waiting, when sound effects are on and the slot holds a sound.
void PlaySoundEffect(int slot);
