#include "shiori/module_link.h"

#include <windows.h>

#include <cstring>

#include "platform/wide_win.h"

namespace {

using LoadFunction = BOOL(__cdecl*)(HGLOBAL, long);
using UnloadFunction = BOOL(__cdecl*)();
using RequestFunction = HGLOBAL(__cdecl*)(HGLOBAL, long*);

HMODULE shioriModule = nullptr;

// A fixed block holding exactly the bytes, no terminator; the module frees it.
HGLOBAL MakeBlock(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.empty() ? 1 : bytes.size());
    if (block && !bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

template <typename T>
T Export(const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(shioriModule, name)));
}

}  // namespace

ModuleOpen OpenShioriModule(const std::string& path, const std::string& folder) {
    // Altered search path: DLLs beside the module in its own folder are found, as real
    // modules need.
    shioriModule = LoadLibraryExW(ToWide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!shioriModule)
        return ModuleOpen::NotALibrary;
    auto load = Export<LoadFunction>("load");
    if (!load) {
        FreeLibrary(shioriModule);
        shioriModule = nullptr;
        return ModuleOpen::NoLoadExport;
    }
    load(MakeBlock(folder), static_cast<long>(folder.size()));
    return ModuleOpen::Loaded;
}

HandOver HandOverRequest(const std::string& request, std::string& response) {
    response.clear();
    if (!shioriModule)
        return HandOver::NoModule;
    auto requestExport = Export<RequestFunction>("request");
    if (!requestExport)
        return HandOver::NoRequestExport;
    long length = static_cast<long>(request.size());
    HGLOBAL answer = requestExport(MakeBlock(request), &length);
    // A module that answers with no block or a negative length has said nothing.
    if (answer) {
        if (length > 0)
            response.assign(static_cast<const char*>(static_cast<void*>(answer)), static_cast<size_t>(length));
        GlobalFree(answer);
    }
    return HandOver::Answered;
}

void CloseShioriModule() {
    if (!shioriModule)
        return;
    if (auto unload = Export<UnloadFunction>("unload"))
        unload();
    FreeLibrary(shioriModule);
    shioriModule = nullptr;
}
