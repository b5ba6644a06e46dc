// Our archive library: extracts ZIP archives (stored and deflate) into a folder, refusing
// the whole archive when anything in it is hostile or broken, so that nothing of a
// refused archive is ever found in the output folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Why an extraction failed. The values are what the extraction entry returns (0 is success).
enum class ArchiveError : int {
    None = 0,
    CommandLine = 1,     // not --i "archive" "folder\"
    Open = 2,            // the archive cannot be opened or mapped
    NotZip = 3,          // no end-of-central-directory record
    Corrupt = 4,         // headers out of bounds, inconsistent, overlapping or truncated
    Unsupported = 5,     // archives split over several disks
    TooManyEntries = 6,  // more entries than the limit
    TooLarge = 7,        // the entries would expand past the size cap
    RatioTooHigh = 8,    // the entries would expand past the expansion-ratio cap
    Encrypted = 9,
    Method = 10,     // a compression method other than stored and deflate
    BadName = 11,    // an entry name that could write outside the folder or that Windows cannot hold
    Collision = 12,  // two entries with one name, ignoring case (also a file and a folder)
    BadData = 13,    // a broken deflate stream, or data longer or shorter than the directory says
    Crc = 14,        // data whose CRC-32 differs from the directory's
    Write = 15,      // a folder or file could not be created or written
    Exists = 16,     // a top-level name of the archive exists already in the output folder
};

// A short English description of the error, for the entry's output buffer.
const char* DescribeArchiveError(ArchiveError error);

// Limits that keep an archive from filling the disk. The ratio cap compares the sum of the
// entries' sizes with the archive file's size: deflate itself tops out near 1032:1, which
// bombs use, while a ghost's archive (PNG surfaces that do not compress, dictionaries that
// compress 3-5:1, even flat-coloured bitmaps) stays far below 100:1 as a whole. Small
// outputs are harmless whatever their ratio, so the first 64 MiB are exempt.
struct ExtractLimits {
    uint64_t maxTotalSize = uint64_t(1) << 30;
    uint64_t maxRatio = 100;
    uint64_t ratioExemptSize = uint64_t(64) << 20;
    size_t maxEntries = 100000;
};

// Extracts the archive file into the folder (which must exist). Everything is written into
// a fresh scratch folder inside the output folder first and moved into place only once
// every entry has been written and checked; on any failure what was written is removed.
ArchiveError ExtractArchiveFile(const std::string& archivePath,
                                const std::string& outFolder,
                                const ExtractLimits& limits = ExtractLimits{});

// One extracted item in memory: its path with "/" between folders (bytes UTF-8 when
// `utf8`, else Shift_JIS), and the data of a file.
struct ExtractedItem {
    std::string path;
    bool utf8 = false;
    bool folder = false;
    std::string data;
};

// The same checks and decoding as ExtractArchiveFile, with the output kept in memory:
// folders first (parents before children), then files in archive order.
ArchiveError ExtractZipToMemory(const unsigned char* data,
                                size_t size,
                                const ExtractLimits& limits,
                                std::vector<ExtractedItem>* items);

// The extraction command line: --i "archive" "outfolder\" (the quotes hold blanks; the
// backslash before the closing quote is part of the folder, not an escape).
struct UnZipCommand {
    std::string archive;
    std::string outFolder;
};
bool ParseUnZipCommand(const std::string& commandLine, UnZipCommand* command);

// Parses the command line and extracts with the default limits.
ArchiveError RunUnZipCommand(const std::string& commandLine);
