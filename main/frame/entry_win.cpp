#include <windows.h>

#include "frame/app_win.h"
#include "platform/wide_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    return RunProgram(instance, FromWide(commandLine ? commandLine : L""));
}
