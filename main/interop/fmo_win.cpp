#include "interop/fmo.h"

#include <windows.h>

#include <functional>

#include "frame/frame.h"
#include "platform/scoped_win.h"

namespace {

// Held for the whole run once a ghost has been published: the mapping lives only while
// some host keeps a handle to it, and "sakura" is the mutex by which older clients tell
// that a host is running at all.
ScopedHandle fmoMapping;
ScopedHandle fmoMutex;
ScopedHandle runningMutex;
std::string publishedId;

bool OpenBlock() {
    if (fmoMapping)
        return true;
    fmoMutex.reset(CreateMutexW(nullptr, FALSE, L"SakuraFMO"));
    fmoMapping.reset(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(kFmoSize), L"Sakura"));
    runningMutex.reset(CreateMutexW(nullptr, FALSE, L"sakura"));
    return static_cast<bool>(fmoMapping);
}

// Runs `change` over the block's data under the mutex. A host that holds the mutex for
// more than a second is not waited for: the block is left as it is.
void UpdateBlock(const std::function<std::string(const std::string&)>& change) {
    if (!OpenBlock())
        return;
    bool locked = false;
    if (fmoMutex) {
        DWORD wait = WaitForSingleObject(fmoMutex.get(), 1000);
        if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
            return;
        locked = true;
    }
    if (void* view = MapViewOfFile(fmoMapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0)) {
        MEMORY_BASIC_INFORMATION info{};
        VirtualQuery(view, &info, sizeof info);
        size_t size = info.RegionSize < kFmoSize ? info.RegionSize : kFmoSize;
        char* block = static_cast<char*>(view);
        WriteFmoData(block, size, change(ReadFmoData(block, size)));
        UnmapViewOfFile(view);
    }
    if (locked)
        ReleaseMutex(fmoMutex.get());
}

}  // namespace

void PublishGhostEntry() {
    if (!mainWindowNumber)
        return;
    publishedId = MakeFmoId(GetCurrentProcessId(), static_cast<uint32_t>(mainWindowNumber));
    std::string entry = FormatFmoEntry(
        publishedId, GhostFmoValues(static_cast<uint32_t>(mainWindowNumber), currentGhost, programFolder));
    UpdateBlock([&](const std::string& data) { return ReplaceFmoEntry(data, publishedId, entry); });
}

void RemoveGhostEntry() {
    if (publishedId.empty())
        return;
    UpdateBlock([&](const std::string& data) { return ReplaceFmoEntry(data, publishedId, ""); });
    publishedId.clear();
}
