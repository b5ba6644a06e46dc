// The program frame's global state: where the program lives and the window's fixed size.
#pragma once

#include <cstdint>
#include <string>

#include "frame/geometry.h"

// Press states of the frame's controls: 0 idle, 1 pressed with the pointer elsewhere,
// 2 pressed with the pointer on the control.
struct FrameControlState {
    uint8_t menuButtonPress = 0;
    uint8_t closeButtonPress = 0;
    uint8_t rightBarLeftPress = 0;
    uint8_t leftBarPress = 0;
    uint8_t rightBarRightPress = 0;
};

extern std::string programFolder;  // ends with a backslash; every data path starts here
extern Rect screenRect;
extern int32_t windowTop, windowWidth, windowHeight;
extern Rect clientRect;
extern int32_t rightBarCentreX, rightBarX, closeButtonCentreX, closeButtonX;
extern FrameControlState frameControlState;
extern uint8_t mouseButtonState;  // 0 none, 2 right button held (the left button's values are the mouse handler's)
extern int32_t pressX, pressY;
extern std::string logFilePrefix;  // programFolder + "qblog\" + start time + "("
extern uint32_t startTick;
// The main window handle as the 32-bit number the SHIORI module is told (0 before it exists).
extern int32_t mainWindowNumber;

// Fixes the window's size and position for the whole run: from the command line's
// height when given, else from the screen less the taskbar.
void SetWindowGeometry(const std::string& commandLine, const Rect& screen, int32_t taskbarHeight);

// Builds the page-image name prefix from a local time (the "%Y%m%d_%H%M%S(" stamp).
std::string MakeLogFilePrefix(const std::string& folder, const struct tm& localTime);
