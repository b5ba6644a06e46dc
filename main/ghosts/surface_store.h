// The running shell's surfaces, owned by shell loading. Loading a shell reads only each
// picture's header; a surface is decoded, masked and measured the first time anything
// asks for it, and kept from then on. Everything that reads surfaces goes through the
// functions below, so nothing sees an entry that is not filled yet, and a picture that
// turns out broken is dropped before anyone has used it: the shell then looks exactly as
// if its file had never loaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "images/images.h"

struct SurfaceImage {
    std::string path;  // the picture file; empty for a surface given by its size alone
    // Declared by the file's header at load, the picture's own once decoded.
    int32_t width = 0;
    int32_t height = 0;
    bool decoded = false;   // image, mask and topRow hold the decoded surface
    ImageHandle image = 0;  // 24-bit, key-colour pixels black
    ImageHandle mask = 0;   // AND mask, white transparent, black opaque: grey from an alpha file, else 1-bit
    int32_t topRow = -1;    // first row from the top with an opaque pixel, -1 when none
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
// Surface id -> surface. Read it through the functions below; an entry found here
// directly may not be decoded yet, or may be about to be dropped as broken.
extern std::map<std::string, SurfaceImage> surfaceImages;
extern std::map<std::string, std::vector<SurfaceElement>> surfaceElements;   // surface key -> overlays
extern std::map<std::string, std::vector<CollisionArea>> surfaceCollisions;  // surface key -> areas

// The decoded surface, or null when the shell has no usable picture for the id. Decodes
// it on the first call; a picture that fails to decode is released and its entry
// removed, as loading it at boot would have done.
const SurfaceImage* FindSurface(const std::string& id);
bool HasSurface(const std::string& id);
// The 24-bit picture, 0 when there is none.
ImageHandle SurfacePicture(const std::string& id);

// A surface of the given size and first opaque row without any picture: what the layout
// tools and tests lay pages out with.
void PutSurfaceSize(const std::string& id, int32_t width, int32_t height, int32_t topRow);
// Releases the entry's pictures and removes it; nothing when there is none.
void RemoveSurface(const std::string& id);
