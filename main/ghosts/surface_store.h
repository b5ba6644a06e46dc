// The running shell's surfaces, owned by shell loading. Each surface keeps its size and
// first opaque row beside its image handles, so layout and placement stay pure code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "images/images.h"

struct SurfaceImage {
    ImageHandle image = 0;
    ImageHandle mask = 0;
    int32_t topRow = -1;  // first row from the top with an opaque pixel, -1 when none
    int32_t width = 0;
    int32_t height = 0;
};

struct SurfaceElement {
    std::string surfaceId;
    int32_t x = 0;
    int32_t y = 0;
};

struct CollisionArea {
    std::string name;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

extern std::string currentShellDir;
extern std::map<std::string, SurfaceImage> surfaceImages;                  // surface id -> images
extern std::map<std::string, std::vector<SurfaceElement>> surfaceElements;  // surface key -> overlays
extern std::map<std::string, std::vector<CollisionArea>> surfaceCollisions;  // surface key -> areas
