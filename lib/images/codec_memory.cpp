#include "images/codec_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Each block starts with its usable size; 16 bytes keep the payload aligned for any type.
struct alignas(16) BlockHeader {
    size_t size;
};

constexpr size_t kKeepFrom = 256 * 1024;        // smaller blocks come cheap from the heap
constexpr size_t kKeepUpTo = 16 * 1024 * 1024;  // a huge picture's buffers are not held on to
constexpr int kKeptSlots = 6;
BlockHeader* kept[kKeptSlots] = {};

BlockHeader* HeaderOf(void* block) {
    return static_cast<BlockHeader*>(block) - 1;
}

}  // namespace

void* CodecAlloc(size_t size) {
    if (size >= kKeepFrom) {
        // The smallest kept block that fits without wasting more than its own size.
        int best = -1;
        for (int i = 0; i < kKeptSlots; ++i)
            if (kept[i] && kept[i]->size >= size && kept[i]->size / 2 <= size &&
                (best < 0 || kept[i]->size < kept[best]->size))
                best = i;
        if (best >= 0) {
            BlockHeader* header = kept[best];
            kept[best] = nullptr;
            return header + 1;
        }
    }
    if (size > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header)
        return nullptr;
    header->size = size;
    return header + 1;
}

void CodecRelease(void* block) {
    if (!block)
        return;
    BlockHeader* header = HeaderOf(block);
    if (header->size >= kKeepFrom && header->size <= kKeepUpTo) {
        // Keep it in a free slot, or in place of the smallest kept block if it is larger.
        int slot = -1;
        for (int i = 0; i < kKeptSlots && slot < 0; ++i)
            if (!kept[i])
                slot = i;
        if (slot < 0) {
            slot = 0;
            for (int i = 1; i < kKeptSlots; ++i)
                if (kept[i]->size < kept[slot]->size)
                    slot = i;
            if (kept[slot]->size >= header->size) {
                std::free(header);
                return;
            }
            std::free(kept[slot]);
        }
        kept[slot] = header;
        return;
    }
    std::free(header);
}

void* CodecRealloc(void* block, size_t size) {
    if (!block)
        return CodecAlloc(size);
    BlockHeader* header = HeaderOf(block);
    if (header->size >= size)
        return block;
    void* grown = CodecAlloc(size);
    if (!grown)
        return nullptr;
    std::memcpy(grown, block, header->size);
    CodecRelease(block);
    return grown;
}

void TrimCodecMemory() {
    for (BlockHeader*& header : kept) {
        std::free(header);
        header = nullptr;
    }
}
