#include "shiori/module_host.h"

#include "frame/errors.h"
#include "frame/frame.h"
#include "ghosts/ghost_boot.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/shell_loader.h"
#include "interop/fmo.h"
#include "platform/files.h"
#include "shiori/module_link.h"

bool LoadShioriModule() {
    std::string folder = programFolder + "ghost\\" + currentGhost.dirName + "\\ghost\\master\\";
    std::string path = folder + currentGhost.shioriFile;
    if (!ScopedFile(OpenFile(path, "rb"))) {
        ReportError(currentGhost.name, "E0030:SHIORI DLLが見つかりません。\r\n" + path);
        return false;
    }
    switch (OpenShioriModule(path, folder)) {
        case ModuleOpen::Loaded:
            return true;
        case ModuleOpen::NotALibrary:
            ReportError(currentGhost.name, "E0031:SHIORI DLLのロードに失敗しました(0)。\r\n" + path);
            return false;
        case ModuleOpen::NoLoadExport:
            ReportError(currentGhost.name, "E0032:SHIORI DLLのロードに失敗しました(1)。\r\n" + path);
            return false;
    }
    return false;
}

void UnloadGhost() {
    RemoveGhostEntry();
    SaveGhostProfile();
    currentGhost.name.clear();
    currentGhost.shioriFile.clear();
    currentGhost.craftman.clear();
    currentGhost.dirName.clear();
    if (coverImage)
        FreeImage(coverImage);
    coverImage = 0;
    coverColourKeyed = false;
    ReleaseSurfaces();
    shellList.clear();
    CloseShioriModule();
}
