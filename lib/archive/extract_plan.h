// What an archive will write, decided from its directory alone, before anything is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/zip_directory.h"

struct PlannedPath {
    std::string path;  // components joined with "/"
    bool utf8 = false;
    size_t entry = 0;  // index into the directory (files only)
};

struct ExtractPlan {
    std::vector<PlannedPath> folders;  // every folder, parents before children
    std::vector<PlannedPath> files;    // in archive order
    uint64_t totalSize = 0;
};

// Judges every entry: encryption, method, a stored entry's sizes, its name, and the
// collisions between names ignoring case; then the entry count, the size cap and the
// ratio cap against the archive's size. Symbolic-link entries are left out: their data
// is only the text of a path, never file content, so nothing an archive carries is lost,
// and an archive packed on Unix with a convenience link still installs. Their names are
// still judged like every other name.
ArchiveError PlanExtraction(const std::vector<ZipEntry>& entries,
                            uint64_t archiveSize,
                            const ExtractLimits& limits,
                            ExtractPlan* plan);
