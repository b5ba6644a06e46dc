#include "archive/zip_directory.h"

#include <algorithm>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kZip64ExtraId = 0x0001;

uint16_t Read16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint64_t Read64(const unsigned char* p) {
    return static_cast<uint64_t>(Read32(p)) | static_cast<uint64_t>(Read32(p + 4)) << 32;
}

// Whether [offset, offset + length) lies inside [0, limit), without overflowing.
bool Fits(uint64_t offset, uint64_t length, uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

// The end record: the last signature from the end whose comment fits in the file.
bool FindEnd(const unsigned char* data, size_t size, size_t* end) {
    if (size < kEndSize)
        return false;
    size_t lowest = size - kEndSize > 0xFFFF ? size - kEndSize - 0xFFFF : 0;
    for (size_t pos = size - kEndSize + 1; pos-- > lowest;) {
        if (Read32(data + pos) == kEndSignature && pos + kEndSize + Read16(data + pos + 20) <= size) {
            *end = pos;
            return true;
        }
    }
    return false;
}

struct Directory {
    uint64_t entries = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t limit = 0;  // the central directory must end here (where the end records begin)
};

ArchiveError ReadEndRecords(const unsigned char* data, size_t size, Directory* directory) {
    size_t end = 0;
    if (!FindEnd(data, size, &end))
        return ArchiveError::NotZip;
    const unsigned char* e = data + end;
    uint16_t disk = Read16(e + 4), directoryDisk = Read16(e + 6);
    uint16_t entriesHere = Read16(e + 8), entries = Read16(e + 10);
    directory->entries = entries;
    directory->size = Read32(e + 12);
    directory->offset = Read32(e + 16);
    directory->limit = end;
    bool split = disk != 0 || directoryDisk != 0 || entriesHere != entries;
    if (end >= kZip64LocatorSize && Read32(e - kZip64LocatorSize) == kZip64LocatorSignature) {
        const unsigned char* locator = e - kZip64LocatorSize;
        uint64_t recordOffset = Read64(locator + 8);
        if (Read32(locator + 4) != 0 || Read32(locator + 16) > 1)
            return ArchiveError::Unsupported;
        if (!Fits(recordOffset, kZip64EndSize, end - kZip64LocatorSize))
            return ArchiveError::Corrupt;
        const unsigned char* record = data + recordOffset;
        if (Read32(record) != kZip64EndSignature)
            return ArchiveError::Corrupt;
        split = Read32(record + 16) != 0 || Read32(record + 20) != 0 || Read64(record + 24) != Read64(record + 32);
        directory->entries = Read64(record + 32);
        directory->size = Read64(record + 40);
        directory->offset = Read64(record + 48);
        directory->limit = recordOffset;
    }
    if (split)
        return ArchiveError::Unsupported;
    if (!Fits(directory->offset, directory->size, directory->limit))
        return ArchiveError::Corrupt;
    return ArchiveError::None;
}

// Replaces the fields saturated at 0xFFFFFFFF (sizes, offset) or 0xFFFF (disk number) by
// the ZIP64 extra field's values, which appear in this order and only for those fields.
bool ApplyZip64Extra(const unsigned char* extra, size_t length, ZipEntry* entry, uint32_t* disk) {
    bool needSize = entry->size == 0xFFFFFFFF, needCompressed = entry->compressedSize == 0xFFFFFFFF;
    bool needOffset = entry->localOffset == 0xFFFFFFFF, needDisk = *disk == 0xFFFF;
    if (!needSize && !needCompressed && !needOffset && !needDisk)
        return true;
    size_t pos = 0;
    while (pos + 4 <= length) {
        uint16_t id = Read16(extra + pos), fieldLength = Read16(extra + pos + 2);
        if (pos + 4 + fieldLength > length)
            return false;
        if (id == kZip64ExtraId) {
            const unsigned char* field = extra + pos + 4;
            size_t used = 0;
            for (uint64_t* value :
                 {needSize ? &entry->size : nullptr, needCompressed ? &entry->compressedSize : nullptr,
                  needOffset ? &entry->localOffset : nullptr}) {
                if (!value)
                    continue;
                if (used + 8 > fieldLength)
                    return false;
                *value = Read64(field + used);
                used += 8;
            }
            if (needDisk) {
                if (used + 4 > fieldLength)
                    return false;
                *disk = Read32(field + used);
            }
            return true;
        }
        pos += 4 + fieldLength;
    }
    return false;
}

ArchiveError ReadCentralHeaders(const unsigned char* data, const Directory& directory, std::vector<ZipEntry>* entries) {
    uint64_t pos = directory.offset;
    uint64_t end = directory.offset + directory.size;
    for (uint64_t i = 0; i < directory.entries; ++i) {
        if (!Fits(pos, kCentralHeaderSize, end))
            return ArchiveError::Corrupt;
        const unsigned char* h = data + pos;
        if (Read32(h) != kCentralHeaderSignature)
            return ArchiveError::Corrupt;
        size_t nameLength = Read16(h + 28), extraLength = Read16(h + 30), commentLength = Read16(h + 32);
        if (!Fits(pos + kCentralHeaderSize, nameLength + extraLength + commentLength, end))
            return ArchiveError::Corrupt;
        ZipEntry entry;
        entry.versionMadeBy = Read16(h + 4);
        entry.flags = Read16(h + 8);
        entry.method = Read16(h + 10);
        entry.crc = Read32(h + 16);
        entry.compressedSize = Read32(h + 20);
        entry.size = Read32(h + 24);
        entry.externalAttributes = Read32(h + 38);
        entry.localOffset = Read32(h + 42);
        entry.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        uint32_t disk = Read16(h + 34);
        if (!ApplyZip64Extra(h + kCentralHeaderSize + nameLength, extraLength, &entry, &disk))
            return ArchiveError::Corrupt;
        if (disk != 0)
            return ArchiveError::Unsupported;
        entries->push_back(std::move(entry));
        pos += kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    return ArchiveError::None;
}

// Finds each entry's data behind its local header; the local header's sizes are not used.
ArchiveError ReadLocalHeaders(const unsigned char* data, const Directory& directory, std::vector<ZipEntry>* entries) {
    for (ZipEntry& entry : *entries) {
        if (!Fits(entry.localOffset, kLocalHeaderSize, directory.offset))
            return ArchiveError::Corrupt;
        const unsigned char* h = data + entry.localOffset;
        if (Read32(h) != kLocalHeaderSignature)
            return ArchiveError::Corrupt;
        entry.flags |= Read16(h + 6) & (kZipFlagEncrypted | kZipFlagStrongEncryption);
        entry.dataOffset = entry.localOffset + kLocalHeaderSize + Read16(h + 26) + Read16(h + 28);
        if (!Fits(entry.dataOffset, entry.compressedSize, directory.offset))
            return ArchiveError::Corrupt;
    }
    // In offset order, each entry's bytes end before the next entry's local header.
    std::vector<const ZipEntry*> order;
    order.reserve(entries->size());
    for (const ZipEntry& entry : *entries)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const ZipEntry* a, const ZipEntry* b) { return a->localOffset < b->localOffset; });
    for (size_t i = 1; i < order.size(); ++i) {
        if (order[i - 1]->dataOffset + order[i - 1]->compressedSize > order[i]->localOffset)
            return ArchiveError::Corrupt;
    }
    return ArchiveError::None;
}

}  // namespace

ArchiveError ReadZipDirectory(const unsigned char* data,
                              size_t size,
                              size_t maxEntries,
                              std::vector<ZipEntry>* entries) {
    entries->clear();
    Directory directory;
    ArchiveError error = ReadEndRecords(data, size, &directory);
    if (error != ArchiveError::None)
        return error;
    if (directory.entries > maxEntries)
        return ArchiveError::TooManyEntries;
    // Every header takes at least 46 bytes: a count the directory cannot hold is a lie,
    // and must not size an allocation.
    if (directory.entries > directory.size / kCentralHeaderSize)
        return ArchiveError::Corrupt;
    entries->reserve(static_cast<size_t>(directory.entries));
    error = ReadCentralHeaders(data, directory, entries);
    if (error == ArchiveError::None)
        error = ReadLocalHeaders(data, directory, entries);
    if (error != ArchiveError::None)
        entries->clear();
    return error;
}

bool IsZipSymlink(const ZipEntry& entry) {
    // The high half of the external attributes holds a Unix mode when one was recorded;
    // archives made on Windows leave it zero.
    return ((entry.externalAttributes >> 16) & 0xF000) == 0xA000;
}
