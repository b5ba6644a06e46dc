// An entry's data, decompressed and checked as it is handed out in pieces.
#pragma once

#include <cstddef>
#include <functional>

#include "archive/archive.h"
#include "archive/zip_directory.h"

// Receives the next piece of an entry's data; false stops with ArchiveError::Write.
using ChunkWriter = std::function<bool(const unsigned char* data, size_t size)>;

// Hands the entry's data (stored or deflate) to `write` in pieces. Data longer than the
// directory's size stops before the piece that passes it is handed out, so a stream that
// lies about its size never writes more than the size that was checked against the caps;
// shorter data, a broken stream and a CRC-32 mismatch are found at the end.
ArchiveError ReadEntryData(const unsigned char* archive, const ZipEntry& entry, const ChunkWriter& write);
