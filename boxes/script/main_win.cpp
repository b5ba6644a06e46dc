// The script-entry box: the user types a Sakura Script and the main program shows it as
// pages. It stays open, so a script can be changed and sent again.
#include "box_common.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return RunBox(instance, "__ScRiPt__BoX__", false);
}
