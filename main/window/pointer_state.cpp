#include "window/pointer_state.h"

#include <cstdlib>

#include "comic/comic_model.h"
#include "frame/frame.h"
#include "frame/main_window.h"
#include "frame/media.h"
#include "frame/system_clock.h"
#include "shiori/events.h"
#include "window/popup_menu.h"

std::string pressedLinkId;
uint32_t lastClickTime = 0;
int32_t hitAreaMoveCount = 0;

namespace {

bool Near(int32_t a, int32_t b) {
    return std::abs(a - b) < 12;
}

// 2 while the pointer is on the pressed control, 1 while it is off it.
uint8_t PressState(bool onControl) {
    return onControl ? 2 : 1;
}

}  // namespace

void ResetPointerState() {
    pressedLinkId.clear();
    lastClickTime = 0;
    hitAreaMoveCount = 0;
}

bool OnMenuButton(int32_t x, int32_t y) {
    return Near(x, 20) && Near(y, 20);
}

bool OnCloseButton(int32_t x, int32_t y) {
    return Near(x, closeButtonCentreX) && Near(y, 20);
}

bool OnRightBar(int32_t x) {
    return Near(x, rightBarCentreX);
}

std::string LinkAt(int32_t x, int32_t y) {
    for (const Panel& panel : pagePanels)
        for (const Balloon& balloon : panel.balloons)
            for (const Glyph& glyph : balloon.glyphs)
                if (!glyph.linkId.empty() && x - glyph.x >= 0 && x - glyph.x <= glyph.width && y - glyph.y >= 0 &&
                    y - glyph.y <= 12)
                    return glyph.linkId;
    return std::string();
}

const HitArea* HitAreaAt(int32_t x, int32_t y) {
    for (const HitArea& area : pageHitAreas)
        if (area.rect.left < x && x < area.rect.right && area.rect.top < y && y < area.rect.bottom)
            return &area;
    return nullptr;
}

const char* KeyName(int32_t key) {
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const kFunctions[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    if (key >= 48 && key <= 57)
        return kDigits[key - 48];
    if (key >= 96 && key <= 105)  // the numeric keypad
        return kDigits[key - 96];
    if (key >= 65 && key <= 90)
        return kLetters[key - 65];
    if (key >= 112 && key <= 123)
        return kFunctions[key - 112];
    switch (key) {
        case 8:
            return "back";
        case 9:
            return "tab";
        case 12:
            return "clear";
        case 13:
        case 108:
            return "return";  // Enter and the keypad separator
        case 16:
            return "shift";
        case 17:
            return "control";
        case 18:
            return "alt";
        case 19:
            return "pause";
        case 20:
            return "caps";
        case 27:
            return "escape";
        case 32:
            return "space";
        case 33:
            return "prior";
        case 34:
            return "next";
        case 35:
            return "end";
        case 36:
            return "home";
        case 37:
            return "left";
        case 38:
            return "up";
        case 39:
            return "right";
        case 40:
            return "down";
        case 44:
            return "snapshot";
        case 45:
            return "insert";
        case 46:
            return "delete";
        case 91:
        case 92:
            return "windows";
        case 106:
            return "*";
        case 107:
            return "+";
        case 109:
            return "-";
        case 110:
            return ".";
        case 111:
            return "/";
        default:
            return nullptr;
    }
}

void HandleLeftPress(int32_t x, int32_t y) {
    pressX = x;
    pressY = y;
    mouseButtonState = 1;
    CaptureMouse();
    FrameControlState& s = frameControlState;
    s.menuButtonPress = OnMenuButton(x, y) ? 2 : 0;
    s.closeButtonPress = OnCloseButton(x, y) ? 2 : 0;
    s.rightBarLeftPress = s.closeButtonPress == 0 && OnRightBar(x) ? 2 : 0;
    pressedLinkId = LinkAt(x, y);
    InvalidateMainWindow();
}

void HandlePointerMove(int32_t x, int32_t y) {
    if (mouseButtonState == 1) {
        FrameControlState& s = frameControlState;
        if (s.menuButtonPress != 0)
            s.menuButtonPress = PressState(OnMenuButton(x, y));
        else if (s.closeButtonPress != 0)
            s.closeButtonPress = PressState(OnCloseButton(x, y));
        else if (s.rightBarLeftPress != 0)
            s.rightBarLeftPress = PressState(OnRightBar(x));
        else
            DragMainWindow(pressX, pressY);  // the point pressed stays under the pointer
        InvalidateMainWindow();
    }
    // Every third move over any hit area tells the ghost; the count runs on across areas.
    if (const HitArea* area = HitAreaAt(x, y)) {
        if (++hitAreaMoveCount >= 3) {
            hitAreaMoveCount = 0;
            const HitArea moved = *area;  // the event composes a new page with new areas
            RaiseOnMouseMove(moved.character, moved.areaName);
        }
    }
}

void HandleLeftRelease() {
    mouseButtonState = 0;
    ReleaseMouse();
    FrameControlState& s = frameControlState;
    if (s.menuButtonPress == 2) {
        PlaySoundEffect(0);
        ShowPopupMenu();  // the button shows pressed while the menu is open
    } else if (s.closeButtonPress == 2) {
        if (closePending)
            CloseMainWindow();
        else
            RaiseOnClose();  // the ghost says goodbye first
    } else if (s.rightBarLeftPress == 2) {
        RequestTalk();
    }
    s.menuButtonPress = s.closeButtonPress = s.rightBarLeftPress = s.leftBarPress = 0;
    // A press on a link selects it wherever the button is let go, if the page still shows it.
    if (!pressedLinkId.empty() && !LinkAt(pressX, pressY).empty())
        RaiseLinkEvent(pressedLinkId);
    const uint32_t now = TickCountNow();
    if (static_cast<int32_t>(now - lastClickTime) < 500) {
        if (const HitArea* area = HitAreaAt(pressX, pressY)) {
            const HitArea clicked = *area;  // the event composes a new page and its areas
            RaiseOnMouseDoubleClick(clicked.character, clicked.areaName);
        }
    }
    lastClickTime = now;
    InvalidateMainWindow();
}

void HandleWheel(int32_t x, int32_t y, int32_t delta) {
    if (const HitArea* area = HitAreaAt(x, y)) {
        const HitArea turned = *area;
        RaiseOnMouseWheel(turned.character, turned.areaName, delta);
    }
}

void HandleKeyUp(int32_t virtualKey) {
    if (const char* name = KeyName(virtualKey))
        RaiseOnKeyPress(name, virtualKey);
}
