#include "render_paths.h"

#include "frame/text.h"

std::string PageFileName(int32_t number, PageFormat format) {
    std::string digits = IntToText(number);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "page" + digits + (format == PageFormat::Png ? ".png" : ".jpg");
}

std::string StripFileName(PageFormat format) {
    return format == PageFormat::Png ? "strip.png" : "strip.jpg";
}

std::string PartialFileName(const std::string& name) {
    return name + ".part";
}

namespace {

bool IsGhostFolderName(const std::string& name) {
    if (name.size() != 5)
        return false;
    for (size_t i = 0; i < 5; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != "ghost"[i])
            return false;
    }
    return true;
}

}  // namespace

GhostLocation LocateGhostFolder(const std::string& fullPath) {
    std::string path = fullPath;
    // A trailing separator is a separator only where a one-byte character stands.
    while (path.size() > 1 && path.back() == '\\' && IsSingleByteAt(path, path.size() - 1))
        path.pop_back();
    ModulePath ghost = SplitModulePath(path);
    if (ghost.folder.empty() || ghost.fileName.empty())
        return {};
    ModulePath parent = SplitModulePath(ghost.folder.substr(0, ghost.folder.size() - 1));
    if (IsGhostFolderName(parent.fileName) && !parent.folder.empty())
        return {parent.folder, ghost.fileName};
    return {ghost.folder, "..\\" + ghost.fileName};
}
