#include "ghosts/shell_loader.h"

#include <cstring>

#include "frame/charset.h"
#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/line_reader.h"
#include "frame/text.h"
#include "ghosts/ghost_catalogue.h"
#include "platform/find_files.h"
#include "shiori/module_host.h"

namespace {

const char kSurfacePrefix[] = "surface";
constexpr size_t kSurfacePrefixLength = 7;

bool BeginsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// element<n>,<method>,surface<id>.<ext>,<x>,<y>
bool ReadElementLine(const std::string& line, SurfaceElement& element) {
    std::vector<std::string> fields = SplitLineFields(line, 5);
    if (fields.size() < 5 || !BeginsWith(fields[2], kSurfacePrefix))
        return false;
    size_t dot = FindSingleByte(fields[2], ".", kSurfacePrefixLength);
    if (dot == std::string::npos)
        return false;
    std::string id = StripLeadingZeros(fields[2].substr(kSurfacePrefixLength, dot - kSurfacePrefixLength));
    element = {id, TextToInt(fields[3]), TextToInt(fields[4])};
    return true;
}

// collision<n>,<left>,<top>,<right>,<bottom>,<name>
bool ReadCollisionLine(const std::string& line, CollisionArea& area) {
    std::vector<std::string> fields = SplitLineFields(line, 6);
    if (fields.size() < 6 || fields[5].empty())
        return false;
    area = {fields[5], TextToInt(fields[1]), TextToInt(fields[2]), TextToInt(fields[3]), TextToInt(fields[4])};
    return true;
}

}  // namespace

std::string StripLeadingZeros(const std::string& text) {
    size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

std::string SurfaceIdFromFileName(const std::string& fileName) {
    if (fileName.size() <= kSurfacePrefixLength + 4)
        return "0";
    return StripLeadingZeros(fileName.substr(kSurfacePrefixLength, fileName.size() - kSurfacePrefixLength - 4));
}

void ParseSurfacesText(const std::string& bytes,
                       std::map<std::string, std::vector<SurfaceElement>>& elements,
                       std::map<std::string, std::vector<CollisionArea>>& collisions) {
    std::string key;      // the open block's surface key, exactly as written; empty outside
    bool braced = false;  // the block's "{" has been seen
    LineReader reader(bytes);
    std::string line;
    while (reader.Next(line)) {
        if (line.empty())
            continue;
        if (key.empty()) {
            if (BeginsWith(line, kSurfacePrefix))
                key = line.substr(kSurfacePrefixLength);
            continue;
        }
        if (line == "{" && !braced) {
            braced = true;
        } else if (line == "}") {
            braced = false;
            key.clear();
        } else if (BeginsWith(line, "element")) {
            SurfaceElement element;
            if (ReadElementLine(line, element))
                elements[key].push_back(std::move(element));
        } else if (BeginsWith(line, "collision")) {
            CollisionArea area;
            if (ReadCollisionLine(line, area))
                collisions[key].push_back(std::move(area));
        }
    }
}

// Whether one of the listed surfaces decodes, decoding them one by one until one does:
// what loading every picture at boot used to tell, at the cost of one picture for a
// sound shell. Surface 0 comes first, as nearly every page shows it; the ones that fail
// are dropped on the way, as they would be at their first use.
bool DecodeOneSurface() {
    if (HasSurface("0"))
        return true;
    while (!surfaceImages.empty()) {
        if (HasSurface(surfaceImages.begin()->first))
            return true;
    }
    return false;
}

void ReleaseSurfaces() {
    while (!surfaceImages.empty())
        RemoveSurface(surfaceImages.begin()->first);
    surfaceElements.clear();
    surfaceCollisions.clear();
}

bool LoadShell() {
    ReleaseSurfaces();
    std::string shellFolder = programFolder + "ghost\\" + currentGhost.dirName + "\\shell\\" + currentShellDir;
    for (const FoundFile& file : FindFiles(shellFolder + "\\surface*.png")) {
        if (file.isDirectory)
            continue;
        std::string path = shellFolder + "\\" + file.name;
        std::string id = SurfaceIdFromFileName(file.name);
        // A later file for the same id replaces an earlier one, also when it is unreadable.
        RemoveSurface(id);
        // Only the header is read here: a header that is unreadable or declares an
        // unacceptable size is exactly a picture that would not load. Pictures are
        // decoded when first asked for (FindSurface).
        SurfaceImage entry;
        if (!ReadImageFileSize(path, entry.width, entry.height))
            continue;
        entry.path = path;
        surfaceImages[id] = std::move(entry);
    }
    // A shell whose pictures are all broken is as unusable as one without pictures: the
    // ghost would run with nothing to draw.
    if (!DecodeOneSurface()) {
        ReportError(currentGhost.name, "E0029:シェル読み込みに失敗しました。");
        UnloadGhost();
        return false;
    }

    std::string bytes;
    if (ReadKeyFile(shellFolder + "\\surfaces.txt", bytes))
        ParseSurfacesText(bytes, surfaceElements, surfaceCollisions);
    return true;
}
