// Windows helpers shared by the small programs beside the main one (the message window,
// the extraction-dialog closer and the three companion boxes). They link nothing of the
// main program, so the few helpers they need live here, header-only.
#pragma once

#include <windows.h>

#include <string>

// The icon every small program carries as resource 128.
constexpr int kProgramIconId = 128;

// Texts meet Windows as UTF-16 converted with code page 932, whatever the system's own
// code page is.
inline std::wstring ToWide(const std::string& sjis) {
    if (sjis.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), &wide[0], n);
    return wide;
}

inline std::string FromWide(const std::wstring& wide) {
    if (wide.empty())
        return std::string();
    const int n = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string sjis(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), &sjis[0], n, nullptr, nullptr);
    return sjis;
}

inline std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

// The program icon, big and small. Icons from LoadImage without LR_SHARED belong to us;
// this holder destroys them when the dialog is gone.
class ProgramIcons {
  public:
    explicit ProgramIcons(HINSTANCE instance)
        : big_(Load(instance, GetSystemMetrics(SM_CXICON))), small_(Load(instance, GetSystemMetrics(SM_CXSMICON))) {}
    ~ProgramIcons() {
        if (big_)
            DestroyIcon(big_);
        if (small_)
            DestroyIcon(small_);
    }
    ProgramIcons(const ProgramIcons&) = delete;
    ProgramIcons& operator=(const ProgramIcons&) = delete;

    HICON big() const { return big_; }

    void Attach(HWND dialog) const {
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
        SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
    }

    // While the window is minimised it shows its icon centred; true when it painted.
    bool PaintIfMinimised(HWND dialog) const {
        if (!IsIconic(dialog))
            return false;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(dialog, &paint);
        RECT client;
        GetClientRect(dialog, &client);
        const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, big_);
        EndPaint(dialog, &paint);
        return true;
    }

  private:
    static HICON Load(HINSTANCE instance, int size) {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size, size, 0));
    }

    HICON big_;
    HICON small_;
};

// Takes the window off the taskbar: the tool-window style alone replaces the extended
// style. Done before the dialog is first shown, so no taskbar button ever appears.
inline void MakeToolWindow(HWND window) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}
