// Memory for the picture decoder. Decoding one picture goes through several transient
// full-size buffers (inflated rows, unfiltered pixels, converted pixels); a fresh block
// costs a page fault per page on first touch, which dominated loading a shell of large
// surfaces. Large freed blocks are therefore kept for the next picture. The image library
// is used from one thread only.
#pragma once

#include <cstddef>

void* CodecAlloc(size_t size);
void* CodecRealloc(void* block, size_t size);
void CodecRelease(void* block);
// Returns the kept blocks to the system.
void TrimCodecMemory();
