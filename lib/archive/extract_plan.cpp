#include "archive/extract_plan.h"

#include <unordered_map>

#include "archive/entry_names.h"

namespace {

enum class Kind { ImpliedFolder, Folder, File };

// Folders named only as the parents of other entries merge with each other and with a
// folder entry of that name; any other repeated name is a collision. A merged folder keeps
// the spelling it was first seen with, and its children are planned under that spelling.
class NameTable {
  public:
    explicit NameTable(ExtractPlan* plan) : plan_(plan) {}

    // Plans the entry's parent folders; false on a collision. `path` receives the
    // entry's own path under the parents' first spellings.
    bool AddParents(const EntryName& name, bool utf8, std::string* path) {
        path->clear();
        for (size_t i = 0; i < name.components.size(); ++i) {
            std::string spelled = path->empty() ? name.components[i] : *path + "/" + name.components[i];
            if (i + 1 == name.components.size()) {
                *path = spelled;
                break;
            }
            auto found = known_.find(Key(spelled, utf8));
            if (found == known_.end()) {
                known_.emplace(Key(spelled, utf8), Known{Kind::ImpliedFolder, spelled});
                plan_->folders.push_back({spelled, utf8, 0});
                *path = spelled;
            } else if (found->second.kind == Kind::File) {
                return false;
            } else {
                *path = found->second.path;
            }
        }
        return true;
    }

    bool AddFolder(const std::string& path, bool utf8) {
        auto found = known_.find(Key(path, utf8));
        if (found == known_.end()) {
            known_.emplace(Key(path, utf8), Known{Kind::Folder, path});
            plan_->folders.push_back({path, utf8, 0});
            return true;
        }
        if (found->second.kind != Kind::ImpliedFolder)
            return false;
        found->second.kind = Kind::Folder;
        return true;
    }

    bool AddFile(const std::string& path, bool utf8, size_t entry) {
        if (!known_.emplace(Key(path, utf8), Known{Kind::File, path}).second)
            return false;
        plan_->files.push_back({path, utf8, entry});
        return true;
    }

  private:
    struct Known {
        Kind kind;
        std::string path;
    };

    // ASCII names are the same in both encodings; other names meet only names of their
    // own encoding (byte-equal names in the other one are different characters). The
    // marker byte is a control byte, which no allowed name holds.
    static std::string Key(const std::string& path, bool utf8) {
        std::string key = FoldEntryPath(path, utf8);
        for (char c : path) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return (utf8 ? "\x01u" : "\x01s") + key;
        }
        return key;
    }

    ExtractPlan* plan_;
    std::unordered_map<std::string, Known> known_;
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
        std::string path;
        if (!names.AddParents(name, utf8, &path))
            return ArchiveError::Collision;
        if (name.folder) {
            if (!names.AddFolder(path, utf8))
                return ArchiveError::Collision;
            continue;
        }
        if (!names.AddFile(path, utf8, i))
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
