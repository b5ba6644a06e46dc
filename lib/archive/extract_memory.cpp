#include "archive/archive.h"
#include "archive/entry_data.h"
#include "archive/extract_plan.h"
#include "archive/zip_directory.h"

ArchiveError ExtractZipToMemory(const unsigned char* data,
                                size_t size,
                                const ExtractLimits& limits,
                                std::vector<ExtractedItem>* items) {
    items->clear();
    std::vector<ZipEntry> entries;
    ArchiveError error = ReadZipDirectory(data, size, limits.maxEntries, &entries);
    if (error != ArchiveError::None)
        return error;
    ExtractPlan plan;
    error = PlanExtraction(entries, size, limits, &plan);
    if (error != ArchiveError::None)
        return error;
    for (const PlannedPath& folder : plan.folders)
        items->push_back({folder.path, folder.utf8, true, std::string()});
    for (const PlannedPath& file : plan.files) {
        ExtractedItem item{file.path, file.utf8, false, std::string()};
        error = ReadEntryData(data, entries[file.entry], [&item](const unsigned char* bytes, size_t length) {
            item.data.append(reinterpret_cast<const char*>(bytes), length);
            return true;
        });
        if (error != ArchiveError::None) {
            items->clear();
            return error;
        }
        items->push_back(std::move(item));
    }
    return ArchiveError::None;
}
