#include "archive/entry_data.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// zlib counts in 32-bit units; larger spans are fed in pieces of this size.
constexpr uint64_t kMaxPiece = uint64_t(1) << 30;
constexpr size_t kOutputBuffer = 256 * 1024;
constexpr size_t kStoredPiece = 1024 * 1024;

uint32_t UpdateCrc(uint32_t crc, const unsigned char* data, size_t size) {
    while (size > 0) {
        uInt piece = static_cast<uInt>(std::min<uint64_t>(size, kMaxPiece));
        crc = static_cast<uint32_t>(crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

ArchiveError ReadStored(const unsigned char* data, const ZipEntry& entry, const ChunkWriter& write, uint32_t* crc) {
    if (entry.compressedSize != entry.size)
        return ArchiveError::BadData;
    for (uint64_t done = 0; done < entry.size;) {
        size_t piece = static_cast<size_t>(std::min<uint64_t>(entry.size - done, kStoredPiece));
        *crc = UpdateCrc(*crc, data + done, piece);
        if (!write(data + done, piece))
            return ArchiveError::Write;
        done += piece;
    }
    return ArchiveError::None;
}

struct InflateStream {
    z_stream stream{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~InflateStream() {
        if (ready)
            inflateEnd(&stream);
    }
};

ArchiveError ReadDeflated(const unsigned char* data, const ZipEntry& entry, const ChunkWriter& write, uint32_t* crc) {
    InflateStream inflater;
    if (!inflater.ready)
        return ArchiveError::BadData;
    z_stream& z = inflater.stream;
    std::vector<unsigned char> buffer(kOutputBuffer);
    uint64_t inputLeft = entry.compressedSize;
    uint64_t produced = 0;
    for (;;) {
        if (z.avail_in == 0 && inputLeft > 0) {
            uInt piece = static_cast<uInt>(std::min(inputLeft, kMaxPiece));
            z.next_in = const_cast<Bytef*>(data + (entry.compressedSize - inputLeft));
            z.avail_in = piece;
            inputLeft -= piece;
        }
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        int status = inflate(&z, Z_NO_FLUSH);
        size_t got = buffer.size() - z.avail_out;
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && got > 0))
            return ArchiveError::BadData;
        if (got > entry.size - produced)
            return ArchiveError::BadData;
        produced += got;
        *crc = UpdateCrc(*crc, buffer.data(), got);
        if (got > 0 && !write(buffer.data(), got))
            return ArchiveError::Write;
        if (status == Z_STREAM_END)
            break;
        // No progress with all input used: the stream is cut short.
        if (got == 0 && z.avail_in == 0 && inputLeft == 0)
            return ArchiveError::BadData;
    }
    return produced == entry.size ? ArchiveError::None : ArchiveError::BadData;
}

}  // namespace

ArchiveError ReadEntryData(const unsigned char* archive, const ZipEntry& entry, const ChunkWriter& write) {
    const unsigned char* data = archive + entry.dataOffset;
    uint32_t crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    ArchiveError error = entry.method == kZipMethodStored    ? ReadStored(data, entry, write, &crc)
                         : entry.method == kZipMethodDeflate ? ReadDeflated(data, entry, write, &crc)
                                                             : ArchiveError::Method;
    if (error == ArchiveError::None && crc != entry.crc)
        error = ArchiveError::Crc;
    return error;
}
