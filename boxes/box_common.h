// The companion boxes (script entry, communicate, input): a small dialog with a text
// field and a send button that hands the typed text to the running main window as one
// copy-data message: the marker or box id, the byte 0x01, then the text in Shift_JIS.
#pragma once

#include "box_ids.h"
#include "small_program.h"

#include <string>

// The main window is found by its class and title; no handle is passed to the boxes.
inline HWND FindMainWindow() {
    return FindWindowW(L"QuibbetClass", L"Quibbet");
}

// The bytes of one box message. Counted exactly: no terminating zero.
inline std::string BuildBoxMessage(const std::string& marker, const std::string& text) {
    return marker + '\x01' + text;
}

enum class SendOutcome { Sent, Refused, NoMainWindow };

// Sends the message unless the marker or the text is empty (the main program would drop
// it anyway).
inline SendOutcome SendBoxMessage(HWND from, const std::string& marker, const std::string& text) {
    if (marker.empty() || text.empty())
        return SendOutcome::Refused;
    HWND main = FindMainWindow();
    if (!main)
        return SendOutcome::NoMainWindow;
    std::string bytes = BuildBoxMessage(marker, text);
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = &bytes[0];
    SendMessageW(main, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
    return SendOutcome::Sent;
}

struct BoxSettings {
    std::string marker;   // "__ScRiPt__BoX__", "__CoMmUnIcAtE__bOx__" or the input box's id
    bool closeAfterSend;  // an answer is sent once; a script box stays for the next script
    ProgramIcons* icons;
};

inline void SendTypedText(HWND dialog, const BoxSettings& box) {
    HWND field = GetDlgItem(dialog, IDC_BOX_TEXT);
    const std::string text = FromWide(WindowText(field));
    switch (SendBoxMessage(dialog, box.marker, text)) {
        case SendOutcome::Sent:
            if (box.closeAfterSend) {
                EndDialog(dialog, 0);
            } else {
                SendMessageW(field, EM_SETSEL, 0, -1);
                SetFocus(field);
            }
            break;
        case SendOutcome::Refused:
            MessageBeep(MB_OK);
            SetFocus(field);
            break;
        case SendOutcome::NoMainWindow:
            MessageBoxW(dialog, L"Quibbetが起動していません。", WindowText(dialog).c_str(), MB_OK | MB_ICONWARNING);
            break;
    }
}

inline INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<BoxSettings*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            box = reinterpret_cast<BoxSettings*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            box->icons->Attach(dialog);
            SetForegroundWindow(dialog);
            return TRUE;
        case WM_PAINT:
            return box && box->icons->PaintIfMinimised(dialog);
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(box ? box->icons->big() : nullptr);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK)
                SendTypedText(dialog, *box);
            else if (LOWORD(wParam) == IDCANCEL)
                EndDialog(dialog, 0);
            return TRUE;
        case WM_CLOSE:
            // The main program closes all boxes this way at its shutdown.
            EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

inline int RunBox(HINSTANCE instance, const std::string& marker, bool closeAfterSend) {
    ProgramIcons icons(instance);
    BoxSettings box{marker, closeAfterSend, &icons};
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_BOX), nullptr, BoxProc, reinterpret_cast<LPARAM>(&box));
    return 0;
}
