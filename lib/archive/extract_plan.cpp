#include "archive/extract_plan.h"

#include <unordered_map>

#include "archive/entry_names.h"

namespace {

enum class Kind { ImpliedFolder, Folder, File };

// Folders named only as the parents of other entries merge with each other and with a
// folder entry of that name; any other repeated name is a collision.
class NameTable {
  public:
    explicit NameTable(ExtractPlan* plan) : plan_(plan) {}

    bool AddParents(const EntryName& name, bool utf8) {
        for (size_t depth = 1; depth < name.components.size(); ++depth) {
            std::string path = JoinEntryPath(name.components, depth);
            auto found = kinds_.find(FoldEntryPath(path, utf8));
            if (found != kinds_.end()) {
                if (found->second == Kind::File)
                    return false;
                continue;
            }
            kinds_.emplace(FoldEntryPath(path, utf8), Kind::ImpliedFolder);
            plan_->folders.push_back({path, utf8, 0});
        }
        return true;
    }

    bool AddFolder(const EntryName& name, bool utf8) {
        std::string path = JoinEntryPath(name.components, name.components.size());
        auto found = kinds_.find(FoldEntryPath(path, utf8));
        if (found == kinds_.end()) {
            kinds_.emplace(FoldEntryPath(path, utf8), Kind::Folder);
            plan_->folders.push_back({path, utf8, 0});
            return true;
        }
        if (found->second != Kind::ImpliedFolder)
            return false;
        found->second = Kind::Folder;
        return true;
    }

    bool AddFile(const EntryName& name, bool utf8, size_t entry) {
        std::string path = JoinEntryPath(name.components, name.components.size());
        if (!kinds_.emplace(FoldEntryPath(path, utf8), Kind::File).second)
            return false;
        plan_->files.push_back({path, utf8, entry});
        return true;
    }

  private:
    ExtractPlan* plan_;
    std::unordered_map<std::string, Kind> kinds_;
};

ArchiveError JudgeHeader(const ZipEntry& entry) {
    if (entry.flags & (kZipFlagEncrypted | kZipFlagStrongEncryption))
        return ArchiveError::Encrypted;
    if (entry.method != kZipMethodStored && entry.method != kZipMethodDeflate)
        return ArchiveError::Method;
    if (entry.method == kZipMethodStored && entry.compressedSize != entry.size)
        return ArchiveError::BadData;
    return ArchiveError::None;
}

}  // namespace

ArchiveError PlanExtraction(const std::vector<ZipEntry>& entries,
                            uint64_t archiveSize,
                            const ExtractLimits& limits,
                            ExtractPlan* plan) {
    *plan = ExtractPlan{};
    if (entries.size() > limits.maxEntries)
        return ArchiveError::TooManyEntries;
    NameTable names(plan);
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        ArchiveError error = JudgeHeader(entry);
        if (error != ArchiveError::None)
            return error;
        bool utf8 = (entry.flags & kZipFlagUtf8) != 0;
        EntryName name;
        if (SplitEntryName(entry.name, utf8, &name) != NameProblem::None)
            return ArchiveError::BadName;
        if (IsZipSymlink(entry))
            continue;
        if (!names.AddParents(name, utf8))
            return ArchiveError::Collision;
        if (name.folder) {
            if (!names.AddFolder(name, utf8))
                return ArchiveError::Collision;
            continue;
        }
        if (!names.AddFile(name, utf8, i))
            return ArchiveError::Collision;
        // Checked entry by entry, so the sum cannot overflow.
        if (entry.size > limits.maxTotalSize - plan->totalSize)
            return ArchiveError::TooLarge;
        plan->totalSize += entry.size;
    }
    if (plan->totalSize > limits.ratioExemptSize && limits.maxRatio > 0 &&
        plan->totalSize / limits.maxRatio > archiveSize)
        return ArchiveError::RatioTooHigh;
    return ArchiveError::None;
}
