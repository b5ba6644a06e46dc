// qbstatus.txt and qbboottimes.txt bytes; what the writers give back must read the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    settings = Settings{};
    std::string name;
    ApplySettingsText(bytes, name);
    if (settings.jpgquality < 1 || settings.jpgquality > 100 || settings.logheight < 0)
        std::abort();
    Settings read = settings;
    std::string written = FormatSettingsText("ghost");
    std::string again;
    settings = Settings{};
    ApplySettingsText(written, again);
    if (again != "ghost" || settings.se != read.se || settings.viewcollision != read.viewcollision ||
        settings.log != read.log || settings.logformat != read.logformat || settings.jpgquality != read.jpgquality ||
        settings.logheight != read.logheight || settings.sstpport != read.sstpport ||
        settings.otherLines != read.otherLines)
        std::abort();

    std::map<std::string, int32_t> counts, reread;
    ParseBootCounts(bytes, counts);
    ParseBootCounts(FormatBootCounts(counts), reread);
    if (counts != reread)
        std::abort();
    return 0;
}
