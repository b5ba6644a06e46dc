#include "frame/frame.h"

#include <ctime>

#include "frame/text.h"

std::string programFolder;
Rect screenRect;
int32_t windowTop = 0, windowWidth = 0, windowHeight = 0;
Rect clientRect;
int32_t rightBarCentreX = 0, rightBarX = 0, closeButtonCentreX = 0, closeButtonX = 0;
FrameControlState frameControlState;
uint8_t mouseButtonState = 0;
int32_t pressX = 0, pressY = 0;
std::string logFilePrefix;
uint32_t startTick = 0;
int32_t mainWindowNumber = 0;

void SetWindowGeometry(const std::string& commandLine, const Rect& screen, int32_t taskbarHeight) {
    if (!commandLine.empty()) {
        windowHeight = TextToInt(commandLine);
        windowTop = (screen.bottom - windowHeight) >> 1;  // centred on the whole screen, taskbar ignored
    } else {
        windowTop = 16;
        windowHeight = screen.bottom - taskbarHeight - 32;
    }
    // 64-bit product: a huge height from the command line must not overflow.
    windowWidth = static_cast<int32_t>(static_cast<int64_t>(windowHeight) * 3 / 4);
    clientRect = Rect{0, 0, windowWidth, windowHeight};
    rightBarCentreX = windowWidth - 12;
    rightBarX = windowWidth - 24;
    closeButtonCentreX = windowWidth - 20;
    closeButtonX = windowWidth - 32;
}

std::string MakeLogFilePrefix(const std::string& folder, const struct tm& localTime) {
    char stamp[32];
    size_t n = std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S(", &localTime);
    return folder + "qblog\\" + std::string(stamp, n);
}
