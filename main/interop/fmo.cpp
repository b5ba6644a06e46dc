#include "interop/fmo.h"

#include <cstdio>
#include <cstring>

namespace {

const char kLineEnd[] = "\r\n";
// Room for the data: the block less its size field and the closing zero byte.
constexpr size_t kFmoDataRoom = kFmoSize - 4 - 1;

std::string CleanValue(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n' || c == '\x01' || c == '\0')
            c = ' ';
    return value;
}

}  // namespace

std::string MakeFmoId(uint32_t processId, uint32_t window) {
    char id[33];
    std::snprintf(id, sizeof id, "quibbet_fmo_hdr_%08x%08x", processId, window);
    return id;
}

FmoValues GhostFmoValues(uint32_t window, const GhostInfo& ghost, const std::string& programFolder) {
    std::string hwnd = std::to_string(window);
    // Clients show the main character's name; a ghost without one still needs a name.
    const std::string& name = ghost.sakuraName.empty() ? ghost.name : ghost.sakuraName;
    return {
        {"hwnd", hwnd},
        {"name", name},
        {"keroname", ghost.keroName},
        {"sakura.surface", "0"},
        {"kero.surface", "10"},
        {"kerohwnd", hwnd},
        {"hwndlist", hwnd + "," + hwnd},
        {"path", programFolder},
        {"ghostpath", programFolder + "ghost\\" + ghost.dirName + "\\"},
    };
}

std::string FormatFmoEntry(const std::string& id, const FmoValues& values) {
    std::string lines;
    for (const auto& [key, value] : values)
        lines += id + "." + key + "\x01" + CleanValue(value) + kLineEnd;
    return lines;
}

std::string ReadFmoData(const char* block, size_t size) {
    if (size <= 4)
        return std::string();
    const char* data = block + 4;
    const void* zero = std::memchr(data, '\0', size - 4);
    return std::string(data, zero ? static_cast<const char*>(zero) : block + size);
}

bool WriteFmoData(char* block, size_t size, const std::string& data) {
    if (size < 5 || data.size() > size - 5)
        return false;
    uint32_t length = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    std::memcpy(block + 4, data.data(), data.size());
    block[4 + data.size()] = '\0';
    return true;
}

std::string ReplaceFmoEntry(const std::string& data, const std::string& id, const std::string& entry) {
    std::string kept;
    const std::string prefix = id + ".";
    for (size_t start = 0; start < data.size();) {
        size_t end = data.find(kLineEnd, start);
        size_t next = end == std::string::npos ? data.size() : end + 2;
        if (data.compare(start, prefix.size(), prefix) != 0) {
            kept.append(data, start, next - start);
            if (end == std::string::npos)
                kept += kLineEnd;  // a cut last line must not run into the next entry
        }
        start = next;
    }
    if (kept.size() + entry.size() <= kFmoDataRoom)
        kept += entry;
    return kept;
}

FmoEntries ParseFmoData(const std::string& data) {
    FmoEntries entries;
    for (size_t start = 0; start < data.size();) {
        size_t end = data.find(kLineEnd, start);
        std::string line = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? data.size() : end + 2;
        size_t dot = line.find('.');
        size_t separator = line.find('\x01');
        if (dot == std::string::npos || dot == 0 || separator == std::string::npos || separator < dot + 2)
            continue;
        entries[line.substr(0, dot)][line.substr(dot + 1, separator - dot - 1)] = line.substr(separator + 1);
    }
    return entries;
}
