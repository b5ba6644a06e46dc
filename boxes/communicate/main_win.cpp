// The communicate box: one line said to the ghost; the box closes once it is sent.
#include "box_common.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return RunBox(instance, "__CoMmUnIcAtE__bOx__", true);
}
