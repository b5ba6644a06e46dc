// Extraction into a real folder: everything goes into a fresh scratch folder inside the
// output folder, and only when every entry has been written and checked are the
// archive's top-level files and folders moved into place. A failure removes what was
// written, so a refused archive leaves nothing behind in the output folder.
#include <set>

#include "archive/archive.h"
#include "archive/entry_data.h"
#include "archive/entry_names.h"
#include "archive/extract_plan.h"
#include "archive/output_files.h"
#include "archive/zip_directory.h"

namespace {

const char kStagingName[] = "~qbextract";

class Staging {
  public:
    explicit Staging(const std::string& folder) : folder_(folder) {}
    ~Staging() { RemoveWritten(); }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // A name that neither exists nor is one of the archive's top-level names.
    bool Create(const std::set<std::string>& topKeys) {
        for (int i = 0; i < 100; ++i) {
            std::string name = kStagingName + (i > 0 ? std::to_string(i) : std::string());
            OutputPath path{name, false};
            if (topKeys.count(name) || OutputPathExists(folder_, path))
                continue;
            if (!CreateOutputFolder(folder_, path))
                return false;
            name_ = name;
            return true;
        }
        return false;
    }

    OutputPath Inside(const OutputPath& path) const { return {name_ + "/" + path.relative, path.utf8}; }

    bool MakeFolder(const OutputPath& path) {
        if (!CreateOutputFolder(folder_, Inside(path)))
            return false;
        written_.push_back({Inside(path), true});
        return true;
    }

    ArchiveError WriteFile(const OutputPath& path, const unsigned char* archive, const ZipEntry& entry) {
        intptr_t file = CreateOutputFile(folder_, Inside(path));
        if (file == -1)
            return ArchiveError::Write;
        written_.push_back({Inside(path), false});
        ArchiveError error = ReadEntryData(archive, entry, [file](const unsigned char* data, size_t size) {
            return WriteOutputFile(file, data, size);
        });
        if (!CloseOutputFile(file) && error == ArchiveError::None)
            error = ArchiveError::Write;
        return error;
    }

    // Moves the top-level items into the output folder, all or none.
    bool MoveIntoPlace(const std::vector<OutputPath>& tops) {
        for (size_t i = 0; i < tops.size(); ++i) {
            if (!MoveOutputPath(folder_, Inside(tops[i]), tops[i])) {
                while (i-- > 0)
                    MoveOutputPath(folder_, tops[i], Inside(tops[i]));
                return false;
            }
        }
        written_.clear();
        return true;
    }

  private:
    struct Written {
        OutputPath path;
        bool folder;
    };

    // Only what this extraction created, newest first, so folders are empty when removed.
    void RemoveWritten() {
        if (name_.empty())
            return;
        for (size_t i = written_.size(); i-- > 0;) {
            if (written_[i].folder)
                RemoveOutputFolder(folder_, written_[i].path);
            else
                RemoveOutputFile(folder_, written_[i].path);
        }
        RemoveOutputFolder(folder_, {name_, false});
    }

    std::string folder_;
    std::string name_;
    std::vector<Written> written_;
};

bool IsTopLevel(const PlannedPath& path) {
    return path.path.find('/') == std::string::npos;
}

}  // namespace

ArchiveError ExtractArchiveFile(const std::string& archivePath,
                                const std::string& outFolder,
                                const ExtractLimits& limits) {
    MappedFile archive;
    if (!archive.Open(archivePath))
        return ArchiveError::Open;
    std::vector<ZipEntry> entries;
    ArchiveError error = ReadZipDirectory(archive.data(), archive.size(), limits.maxEntries, &entries);
    if (error != ArchiveError::None)
        return error;
    ExtractPlan plan;
    error = PlanExtraction(entries, archive.size(), limits, &plan);
    if (error != ArchiveError::None)
        return error;

    std::vector<OutputPath> tops;
    std::set<std::string> topKeys;
    for (const std::vector<PlannedPath>* list : {&plan.folders, &plan.files}) {
        for (const PlannedPath& planned : *list) {
            if (!CanNameOutputPath({planned.path, planned.utf8}))
                return ArchiveError::BadName;
            if (!IsTopLevel(planned))
                continue;
            if (OutputPathExists(outFolder, {planned.path, planned.utf8}))
                return ArchiveError::Exists;
            tops.push_back({planned.path, planned.utf8});
            topKeys.insert(FoldEntryPath(planned.path, planned.utf8));
        }
    }
    if (tops.empty())
        return ArchiveError::None;  // an empty archive extracts to nothing

    Staging staging(outFolder);
    if (!staging.Create(topKeys))
        return ArchiveError::Write;
    for (const PlannedPath& folder : plan.folders) {
        if (!staging.MakeFolder({folder.path, folder.utf8}))
            return ArchiveError::Write;
    }
    for (const PlannedPath& file : plan.files) {
        error = staging.WriteFile({file.path, file.utf8}, archive.data(), entries[file.entry]);
        if (error != ArchiveError::None)
            return error;
    }
    return staging.MoveIntoPlace(tops) ? ArchiveError::None : ArchiveError::Write;
}
