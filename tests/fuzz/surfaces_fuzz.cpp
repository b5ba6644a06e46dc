// surfaces.txt bytes: blocks, element and collision lines in any state of repair.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ghosts/shell_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::vector<SurfaceElement>> elements;
    std::map<std::string, std::vector<CollisionArea>> collisions;
    ParseSurfacesText(bytes, elements, collisions);
    for (const auto& [key, list] : elements) {
        if (key.empty() || list.empty())
            std::abort();
        for (const SurfaceElement& e : list)
            if (e.surfaceId.empty() || (e.surfaceId.size() > 1 && e.surfaceId[0] == '0'))
                std::abort();
    }
    for (const auto& [key, list] : collisions) {
        if (key.empty() || list.empty())
            std::abort();
        for (const CollisionArea& c : list)
            if (c.name.empty())
                std::abort();
    }
    return 0;
}
