// Reading a ZIP archive's central directory from the archive's bytes. Sizes and offsets
// come from the central directory (ZIP64 fields included): archives written as a stream
// carry zeros or 0xFFFFFFFF in their local headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"

struct ZipEntry {
    std::string name;  // raw bytes as stored
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;  // central and local general-purpose flags together
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t externalAttributes = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0;
    uint64_t dataOffset = 0;  // first byte of the entry's data, after its local header
};

constexpr uint16_t kZipFlagEncrypted = 0x0001;
constexpr uint16_t kZipFlagStrongEncryption = 0x0040;
constexpr uint16_t kZipFlagUtf8 = 0x0800;
constexpr uint16_t kZipMethodStored = 0;
constexpr uint16_t kZipMethodDeflate = 8;

// Reads every central-directory entry and checks its local header: every header lies
// inside the archive, every entry's local header and data lie before the central
// directory, and no two entries share or overlap their bytes (the trick of bombs that
// point many entries at one block). Names, methods and encryption are not judged here.
ArchiveError ReadZipDirectory(const unsigned char* data,
                              size_t size,
                              size_t maxEntries,
                              std::vector<ZipEntry>* entries);

// Whether the entry is a symbolic link (a Unix file type in the external attributes).
bool IsZipSymlink(const ZipEntry& entry);
