#include <algorithm>

#include "frame/boot.h"
#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/line_reader.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "frame/trace.h"
#include "ghosts/ghost_catalogue.h"
#include "platform/files.h"

std::map<std::string, int32_t> ghostBootCounts;

namespace {

const char kSettingsFile[] = "qbstatus.txt";
const char kBootCountFile[] = "qbboottimes.txt";

int32_t ClampToRange(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

// The files are written in binary with explicit CR LF: byte for byte what a text-mode
// writer gives on Windows (no value can hold a line feed, since the readers split at
// them), and the same on every platform the tests run on.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    ScopedFile file(OpenFile(path, "wb"));
    if (!file)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

// The keys whose lines the writer produces itself.
bool IsWrittenKey(const std::string& key) {
    for (const char* written : {"name", "se", "viewcollision", "log", "logformat", "jpgquality", "logheight"})
        if (key == written)
            return true;
    return false;
}

}  // namespace

void ApplySettingsText(const std::string& bytes, std::string& ghostName) {
    settings.otherLines.clear();
    LineReader reader(bytes);
    std::string line;
    while (reader.Next(line)) {
        std::vector<std::string> fields = SplitLineFields(line, 2);
        if (fields.empty() || !IsWrittenKey(fields[0]))
            settings.otherLines.push_back(line);
    }
    ForEachKeyValue(bytes, [&](const std::string& key, const std::string& value) {
        // The switches keep the low 8 bits of the number, as the one-byte fields always did.
        int8_t* toggle = key == "se"              ? &settings.se
                         : key == "viewcollision" ? &settings.viewcollision
                         : key == "log"           ? &settings.log
                                                  : nullptr;
        if (toggle)
            *toggle = static_cast<int8_t>(static_cast<uint8_t>(TextToInt(value) & 0xFF));
        else if (key == "name")
            ghostName = value;
        else if (key == "logformat")
            settings.logformat = value == "png" ? LogFormat::Png : LogFormat::Jpg;
        else if (key == "jpgquality")
            settings.jpgquality = ClampToRange(TextToInt(value), 1, 100);
        else if (key == "logheight")
            settings.logheight = std::max<int32_t>(TextToInt(value), 0);
        else if (key == "sstpport")
            settings.sstpport = TextToInt(value);
        else
            return;
        Trace(key + ":");
        Trace(value);
    });
}

std::string FormatSettingsText(const std::string& ghostName) {
    std::string text;
    text += "name," + ghostName + "\r\n";
    text += "se," + IntToText(settings.se) + "\r\n";
    text += "viewcollision," + IntToText(settings.viewcollision) + "\r\n";
    text += "log," + IntToText(settings.log) + "\r\n";
    text += settings.logformat == LogFormat::Png ? "logformat,png\r\n" : "logformat,jpg\r\n";
    text += "jpgquality," + IntToText(settings.jpgquality) + "\r\n";
    text += "logheight," + IntToText(settings.logheight) + "\r\n";
    for (const std::string& line : settings.otherLines)
        text += line + "\r\n";
    return text;
}

void ParseBootCounts(const std::string& bytes, std::map<std::string, int32_t>& counts) {
    ForEachKeyValue(bytes, [&](const std::string& count, const std::string& name) {
        if (!count.empty() && !name.empty())
            counts[name] = TextToInt(count);
    });
}

std::string FormatBootCounts(const std::map<std::string, int32_t>& counts) {
    std::string text;
    for (const auto& [name, count] : counts)
        text += IntToText(count) + "," + name + "\r\n";
    return text;
}

bool ReadSettings(std::string& ghostName) {
    ghostName.clear();
    Trace("設定ファイルの読み取り");
    std::string bytes;
    if (!ReadSmallTextFile(programFolder + kSettingsFile, bytes)) {
        Trace("設定ファイルをオープンできませんでした。");
        ReportError("初期化", "E0000:設定を復元できません。");
        return false;
    }
    ApplySettingsText(bytes, ghostName);
    return true;
}

void WriteSettings() {
    // With no ghost running because the first boot failed, keep the user's choice.
    const std::string& name = currentGhost.name.empty() ? failedBootGhostName : currentGhost.name;
    WriteFileBytes(programFolder + kSettingsFile, FormatSettingsText(name));
}

void ReadBootCounts() {
    ghostBootCounts.clear();
    Trace("ゴーストブート回数記録ファイルの読み取り");
    std::string bytes;
    if (!ReadSmallTextFile(programFolder + kBootCountFile, bytes)) {
        Trace("ゴーストブート回数記録ファイルのオープン失敗");
        return;
    }
    ParseBootCounts(bytes, ghostBootCounts);
}

void WriteBootCounts() {
    WriteFileBytes(programFolder + kBootCountFile, FormatBootCounts(ghostBootCounts));
}
