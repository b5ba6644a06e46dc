// The sample ghost's SHIORI module: the load/unload/request exports a host calls.
// The host hands over blocks from GlobalAlloc, which we free; our answers are blocks
// from GlobalAlloc, which the host frees.
#include <windows.h>

#include <cstring>
#include <string>

#include "shiori.h"

namespace {

kotoha::ModuleState module;

// Name of the talk file in the module's folder.
const char kDictionaryFile[] = "talk.dic";

std::string TakeBlock(HGLOBAL block, long length) {
    std::string bytes;
    if (block && length > 0)
        bytes.assign(static_cast<const char*>(block), static_cast<size_t>(length));
    if (block)
        GlobalFree(block);
    return bytes;
}

// The folder comes as Shift_JIS bytes; open it through the wide API so a Japanese folder
// name works on a Windows of any display language.
std::string ReadFileBytes(const std::string& path) {
    int count = MultiByteToWideChar(932, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    if (count > 0)
        MultiByteToWideChar(932, 0, path.data(), static_cast<int>(path.size()), &wide[0], count);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

}  // namespace

extern "C" {

BOOL __cdecl load(HGLOBAL block, long length) {
    try {
        std::string folder = TakeBlock(block, length);
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        uint32_t now = GetTickCount();
        kotoha::StartModule(module, ReadFileBytes(folder + kDictionaryFile), now,
                            now ^ static_cast<uint32_t>(GetCurrentProcessId()) * 2654435761u);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL __cdecl unload(void) {
    module = kotoha::ModuleState();
    return TRUE;
}

HGLOBAL __cdecl request(HGLOBAL block, long* length) {
    std::string response;
    try {
        response = kotoha::AnswerRequest(module, TakeBlock(block, length ? *length : 0), GetTickCount());
    } catch (...) {
        response = "SHIORI/3.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\nSender: kotoha\r\n\r\n";
    }
    HGLOBAL answer = GlobalAlloc(GMEM_FIXED, response.size() ? response.size() : 1);
    if (!answer) {
        if (length)
            *length = 0;
        return nullptr;
    }
    std::memcpy(answer, response.data(), response.size());
    if (length)
        *length = static_cast<long>(response.size());
    return answer;
}

}  // extern "C"
