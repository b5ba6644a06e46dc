// Archives of any bytes, extracted into memory: nothing is read out of bounds, and what is
// accepted stays inside the folder, within the size cap, with parents before children.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/entry_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExtractLimits limits;
    limits.maxTotalSize = 8 << 20;
    limits.maxEntries = 1000;
    std::vector<ExtractedItem> items;
    if (ExtractZipToMemory(data, size, limits, &items) != ArchiveError::None)
        return 0;
    uint64_t total = 0;
    std::set<std::string> folders;
    for (const ExtractedItem& item : items) {
        // A path written out reads back as the same, allowed name.
        EntryName name;
        if (SplitEntryName(item.path, item.utf8, &name) != NameProblem::None ||
            JoinEntryPath(name.components, name.components.size()) != item.path)
            std::abort();
        size_t slash = item.path.rfind('/');
        if (slash != std::string::npos && !folders.count(item.path.substr(0, slash)))
            std::abort();
        if (item.folder)
            folders.insert(item.path);
        total += item.data.size();
    }
    if (total > limits.maxTotalSize)
        std::abort();
    return 0;
}
