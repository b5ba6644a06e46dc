// Native builds publish into a block of their own, which tests read.
#include "interop/fmo.h"

#include <vector>

#include "frame/frame.h"

std::vector<char> fmoTestBlock(kFmoSize);

namespace {
std::string publishedId;
}

void PublishGhostEntry() {
    if (!mainWindowNumber)
        return;
    publishedId = MakeFmoId(1, static_cast<uint32_t>(mainWindowNumber));
    std::string entry = FormatFmoEntry(
        publishedId, GhostFmoValues(static_cast<uint32_t>(mainWindowNumber), currentGhost, programFolder));
    WriteFmoData(fmoTestBlock.data(), fmoTestBlock.size(),
                 ReplaceFmoEntry(ReadFmoData(fmoTestBlock.data(), fmoTestBlock.size()), publishedId, entry));
}

void RemoveGhostEntry() {
    if (publishedId.empty())
        return;
    WriteFmoData(fmoTestBlock.data(), fmoTestBlock.size(),
                 ReplaceFmoEntry(ReadFmoData(fmoTestBlock.data(), fmoTestBlock.size()), publishedId, ""));
    publishedId.clear();
}
