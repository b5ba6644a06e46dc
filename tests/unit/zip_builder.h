// A tiny ZIP writer for tests: well-formed archives, and hostile ones made by overriding
// single fields (sizes, CRC, flags, attributes, offsets) of otherwise normal entries.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zipbuild {

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflate = 8;

struct Entry {
    std::string name;
    std::string data;
    uint16_t method = kDeflate;
    uint16_t flags = 0;
    uint16_t versionMadeBy = 20;  // MS-DOS host
    uint32_t externalAttributes = 0;
    // Overrides of what the central directory says.
    bool lieAboutSize = false;
    uint64_t declaredSize = 0;
    bool lieAboutCrc = false;
    uint32_t declaredCrc = 0;
    bool pointAtEntry = false;  // reuse the local header of entry `sharedWith`
    size_t sharedWith = 0;
    // Written as a stream: zero sizes and CRC in the local header, then a data descriptor.
    bool streamed = false;
};

inline Entry File(const std::string& name, const std::string& data, uint16_t method = kDeflate) {
    Entry e;
    e.name = name;
    e.data = data;
    e.method = method;
    return e;
}

inline Entry Folder(const std::string& name) {
    Entry e;
    e.name = name;
    e.method = kStored;
    e.externalAttributes = 0x10;
    return e;
}

inline std::string Deflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Put64(std::string& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

struct Options {
    bool zip64 = false;  // every size and offset in ZIP64 fields, with the ZIP64 end records
    uint16_t diskNumber = 0;
    std::string comment;
};

inline std::string Build(const std::vector<Entry>& entries, const Options& options = Options{}) {
    std::string out;
    std::string central;
    std::vector<uint64_t> offsets;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        std::string packed = e.method == kDeflate ? Deflate(e.data) : e.data;
        uint32_t crc = e.lieAboutCrc ? e.declaredCrc : Crc(e.data);
        uint64_t size = e.lieAboutSize ? e.declaredSize : e.data.size();
        uint64_t offset = out.size();
        if (e.pointAtEntry) {
            offset = offsets[e.sharedWith];
        } else {
            Put32(out, 0x04034b50);
            Put16(out, 20);
            Put16(out, e.flags | (e.streamed ? 0x0008 : 0));
            Put16(out, e.method);
            Put32(out, 0);  // time and date
            Put32(out, e.streamed ? 0 : crc);
            Put32(out, e.streamed ? 0 : static_cast<uint32_t>(packed.size()));
            Put32(out, e.streamed ? 0 : static_cast<uint32_t>(size));
            Put16(out, static_cast<uint32_t>(e.name.size()));
            Put16(out, 0);
            out += e.name;
            out += packed;
            if (e.streamed) {
                Put32(out, 0x08074b50);
                Put32(out, crc);
                Put32(out, static_cast<uint32_t>(packed.size()));
                Put32(out, static_cast<uint32_t>(size));
            }
        }
        offsets.push_back(offset);
        std::string extra;
        if (options.zip64) {
            Put16(extra, 0x0001);
            Put16(extra, 24);
            Put64(extra, size);
            Put64(extra, packed.size());
            Put64(extra, offset);
        }
        Put32(central, 0x02014b50);
        Put16(central, e.versionMadeBy);
        Put16(central, options.zip64 ? 45 : 20);
        Put16(central, e.flags | (e.streamed ? 0x0008 : 0));
        Put16(central, e.method);
        Put32(central, 0);
        Put32(central, crc);
        Put32(central, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(packed.size()));
        Put32(central, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(size));
        Put16(central, static_cast<uint32_t>(e.name.size()));
        Put16(central, static_cast<uint32_t>(extra.size()));
        Put16(central, 0);  // comment
        Put16(central, options.diskNumber);
        Put16(central, 0);  // internal attributes
        Put32(central, e.externalAttributes);
        Put32(central, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offset));
        central += e.name;
        central += extra;
    }
    uint64_t centralOffset = out.size();
    out += central;
    if (options.zip64) {
        uint64_t recordOffset = out.size();
        Put32(out, 0x06064b50);
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, entries.size());
        Put64(out, entries.size());
        Put64(out, central.size());
        Put64(out, centralOffset);
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, recordOffset);
        Put32(out, 1);
    }
    Put32(out, 0x06054b50);
    Put16(out, options.diskNumber);
    Put16(out, options.diskNumber);
    Put16(out, options.zip64 ? 0xFFFF : static_cast<uint32_t>(entries.size()));
    Put16(out, options.zip64 ? 0xFFFF : static_cast<uint32_t>(entries.size()));
    Put32(out, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(central.size()));
    Put32(out, options.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(centralOffset));
    Put16(out, static_cast<uint32_t>(options.comment.size()));
    out += options.comment;
    return out;
}

}  // namespace zipbuild
