#include "frame/boot.h"

#include "frame/errors.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/timers.h"
#include "frame/trace.h"
#include "ghosts/ghost_boot.h"
#include "interop/sstp_listener.h"

std::string failedBootGhostName;

bool BootFirstGhost() {
    std::string name;
    if (!ReadSettings(name))
        return false;
    StartSstpListener(settings.sstpport);
    if (name.empty()) {
        ReportError("初期化", "E0001:初期ゴーストを起動できませんでした。");
        return false;
    }
    const GhostInfo* entry = nullptr;
    for (const GhostInfo& ghost : ghostList) {
        if (ghost.name == name) {
            entry = &ghost;
            break;
        }
    }
    if (!entry) {
        failedBootGhostName = name;
        ReportError(name, "E0003:初期ゴーストを起動できませんでした。(1)");
        return false;
    }
    Trace("起動中メッセージ展開");
    ShowMessageWindow("Quibbet 起動中です...\\n\\n" + entry->name + " / " + entry->craftman);
    if (LoadGhost(*entry)) {
        PlaySoundEffect(4);
        StartMessageCloseTimer();
        return true;
    }
    StartMessageCloseTimer();
    failedBootGhostName = name;
    ReportError(name, "E0002:初期ゴーストを起動できませんでした。(0)");
    return false;
}
