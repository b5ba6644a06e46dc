#include "ghosts/surface_store.h"

#include "window/surface_mask.h"

std::string currentShellDir;
std::map<std::string, SurfaceImage> surfaceImages;
std::map<std::string, std::vector<SurfaceElement>> surfaceElements;
std::map<std::string, std::vector<CollisionArea>> surfaceCollisions;

namespace {

// The guarded load of the picture, then its mask and top row. False when the picture
// does not load; the entry then holds nothing to release.
bool DecodeSurface(SurfaceImage& entry) {
    ImageHandle image = LoadImageGuarded(entry.path);
    if (!image)
        return false;
    entry.image = image;
    BuildSurfaceMask(entry, entry.path);
    entry.decoded = true;
    return true;
}

}  // namespace

const SurfaceImage* FindSurface(const std::string& id) {
    auto it = surfaceImages.find(id);
    if (it == surfaceImages.end())
        return nullptr;
    if (!it->second.decoded && !DecodeSurface(it->second)) {
        surfaceImages.erase(it);
        return nullptr;
    }
    return &it->second;
}

bool HasSurface(const std::string& id) {
    return FindSurface(id) != nullptr;
}

ImageHandle SurfacePicture(const std::string& id) {
    const SurfaceImage* surface = FindSurface(id);
    return surface ? surface->image : 0;
}

void PutSurfaceSize(const std::string& id, int32_t width, int32_t height, int32_t topRow) {
    RemoveSurface(id);
    SurfaceImage& entry = surfaceImages[id];
    entry.width = width;
    entry.height = height;
    entry.topRow = topRow;
    entry.decoded = true;
}

void RemoveSurface(const std::string& id) {
    auto it = surfaceImages.find(id);
    if (it == surfaceImages.end())
        return;
    if (it->second.image)
        FreeImage(it->second.image);
    if (it->second.mask)
        FreeImage(it->second.mask);
    surfaceImages.erase(it);
}
