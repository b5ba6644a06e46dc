#include "ghosts/ghost_catalogue.h"

#include "frame/charset.h"
#include "frame/frame.h"
#include "frame/line_reader.h"
#include "frame/trace.h"
#include "platform/find_files.h"

std::vector<GhostInfo> ghostList;
GhostInfo currentGhost;

GhostInfo ParseGhostDescript(const std::string& folderName, const std::string& bytes) {
    GhostInfo ghost;
    ghost.dirName = folderName;
    // Once a wide-character author line has been seen it wins over plain ones in any order.
    bool wideAuthor = false;
    ForEachKeyValue(bytes, [&](const std::string& key, const std::string& value) {
        std::string* field = nullptr;
        if (key == "name")
            field = &ghost.name;
        else if (key == "sakura.name")
            field = &ghost.sakuraName;
        else if (key == "kero.name")
            field = &ghost.keroName;
        else if (key == "shiori")
            field = &ghost.shioriFile;
        else if (key == "craftman" && !wideAuthor)
            field = &ghost.craftman;
        else if (key == "craftmanw") {
            field = &ghost.craftman;
            wideAuthor = true;
        }
        if (!field)
            return;
        Trace(key + ":");
        Trace(value);
        *field = value;
    });
    return ghost;
}

bool IsUsableGhost(const GhostInfo& ghost) {
    return !ghost.name.empty() && !ghost.shioriFile.empty() && !ghost.dirName.empty();
}

void ReadGhostDescript(std::string folderName) {
    std::string path = programFolder + "ghost\\" + folderName + "\\ghost\\master\\descript.txt";
    Trace("descript.txt読み取り開始");
    Trace(path);
    std::string bytes;
    if (!ReadKeyFile(path, bytes)) {
        Trace("descript.txtオープン失敗");
        return;
    }
    GhostInfo ghost = ParseGhostDescript(folderName, bytes);
    if (!IsUsableGhost(ghost))
        return;
    Trace("ひとつのゴーストを追加した。");
    ghostList.push_back(std::move(ghost));
}

void ListInstalledGhosts() {
    Trace("インストール済ゴーストリスト取得開始");
    ghostList.clear();
    for (const FoundFile& entry : FindFiles(programFolder + "ghost\\*.*")) {
        if (entry.name == "." || entry.name == ".." || !entry.isDirectory)
            continue;
        ReadGhostDescript(entry.name);
    }
}
