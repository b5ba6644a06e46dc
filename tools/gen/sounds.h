// The sound effects of qbdata\se, synthesised: short mono 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSoundRate = 22050;

// The file names (without ".wav") in slot order: menu, page, minimize, about, wakeup,
// change.
const std::vector<std::string>& SoundNames();

// The complete WAV file of one effect; an unknown name gives an empty result.
std::vector<uint8_t> SynthesizeSound(const std::string& name);
