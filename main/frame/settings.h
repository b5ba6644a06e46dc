// The settings that carry over between runs (qbstatus.txt) and how often each ghost has
// been booted (qbboottimes.txt).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class LogFormat : uint8_t { Jpg, Png };

struct Settings {
    int8_t se = 1;             // sound effects on
    int8_t viewcollision = 0;  // draw the collision areas
    int8_t log = 0;            // save every shown page as an image
    LogFormat logformat = LogFormat::Jpg;
    int32_t jpgquality = 50;
    int32_t logheight = 768;  // 0 keeps the page's own size
    // Local TCP port of the SSTP listener; 0, or anything outside 1-65535, runs without.
    // Settings file only.
    int32_t sstpport = 9801;
    // Every line of the file besides the seven the writer owns (the sstpport line, lines
    // of later versions, a user's notes), kept verbatim and written back after them.
    std::vector<std::string> otherLines;
};

extern Settings settings;

// Ghost name -> boots so far. std::string orders by unsigned bytes, shorter prefix first.
extern std::map<std::string, int32_t> ghostBootCounts;

// Reads qbstatus.txt into `settings` and hands back the ghost to boot (empty when the file
// names none). False, after E0000, when the file cannot be opened; the defaults stay.
bool ReadSettings(std::string& ghostName);
// Rewrites qbstatus.txt with the running ghost's name and the settings.
void WriteSettings();
// Refills ghostBootCounts from qbboottimes.txt (empty when the file is missing).
void ReadBootCounts();
void WriteBootCounts();

// The pure halves of the readers and writers, over a file's bytes.
void ApplySettingsText(const std::string& bytes, std::string& ghostName);
std::string FormatSettingsText(const std::string& ghostName);
void ParseBootCounts(const std::string& bytes, std::map<std::string, int32_t>& counts);
std::string FormatBootCounts(const std::map<std::string, int32_t>& counts);
