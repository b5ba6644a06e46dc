#include <windows.h>

#include <mmsystem.h>

#include "frame/media.h"
#include "frame/settings.h"

void PlaySoundEffect(int slot) {
    if (slot < 0 || slot >= kMediaSlots || settings.se == 0 || soundEffects[slot].empty())
        return;
    PlaySoundW(reinterpret_cast<LPCWSTR>(soundEffects[slot].data()), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}
