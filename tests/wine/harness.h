// End-to-end helpers: a fresh program folder per test, the real quibbet.exe started in
// it, waiting on conditions with deadlines, and reading what the program leaves behind.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dib_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"

namespace harness {

namespace fs = std::filesystem;

// The folder the build assembled, and the fixtures folder of the source tree.
fs::path BuiltProgramDir();
fs::path FixturesDir();

// A fresh copy of the built program folder under the temporary folder, removed again
// when the object goes away. Files can be added or removed before starting.
class ProgramFolder {
  public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& relative) const { return path_ / relative; }
    // Writes bytes (Shift_JIS text or anything else) to a file inside the folder.
    void Write(const fs::path& relative, const std::string& bytes) const;
    std::string Read(const fs::path& relative) const;
    // The trace log split into its lines (CR LF removed); separators are empty strings
    // and "-----" lines.
    std::vector<std::string> TraceLines() const;

  private:
    fs::path path_;
};

// Starts a Windows program with the null device as its standard input, output and
// error; false (and `info` cleared) when it could not be started.
bool StartWithNullStdHandles(const wchar_t* application,
                             std::wstring commandLine,
                             const wchar_t* workingDir,
                             PROCESS_INFORMATION* info,
                             DWORD flags = 0);

// Starts a Unix program (Wine runs those too), with the null device as its standard
// handles. There is no handle to it and no exit status: it must report some other way.
bool StartUnixProgram(const fs::path& program, const std::wstring& commandLine);

// A running program, terminated if the test leaves it running.
class Process {
  public:
    Process() = default;
    Process(const fs::path& exe, const std::wstring& arguments, const fs::path& workingDir = {});
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    bool started() const { return info_.hProcess != nullptr; }
    DWORD id() const { return info_.dwProcessId; }
    // Exit code once it has ended within the deadline; -1 if it is still running.
    long WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    void Kill();

  private:
    PROCESS_INFORMATION info_{};
};

// Pumps this thread's messages while polling the condition every 20 ms.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(20));

// The top-level window of the given class and title that belongs to the process.
HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title);
HWND WaitForWindow(DWORD processId,
                   const wchar_t* className,
                   const wchar_t* title,
                   std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Starts quibbet.exe in the folder and waits for its main window.
Process StartQuibbet(const ProgramFolder& folder, const std::wstring& arguments, HWND* window);
// For a failure message: whether the program still runs, and the last line of its trace.
std::string ProgramState(Process& quibbet, const ProgramFolder& folder);

// The window's text (a control's, or a top-level window's caption).
std::wstring WindowText(HWND window);

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};
// A message box of the process (class #32770 with a static text child 0xFFFF), or null.
HWND FindMessageBox(DWORD processId);
// Waits for a message box (class #32770 with a static text child 0xFFFF) of the process
// to be shown with its caption and text set.
MessageBoxInfo WaitForMessageBox(DWORD processId, std::chrono::milliseconds deadline = std::chrono::seconds(20));
// Presses its OK button.
void DismissMessageBox(const MessageBoxInfo& box);

// A 32-bit DIB section filled with one colour, selected into a memory DC.
class ColouredDc {
  public:
    ColouredDc(int width, int height, COLORREF colour) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = TopDownDibInfo(width, height);
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        old_ = SelectObject(dc_.get(), bitmap_.get());
        RECT all{0, 0, width, height};
        ScopedBrush brush(CreateSolidBrush(colour));
        FillRect(dc_.get(), &all, brush.get());
    }
    ~ColouredDc() { SelectObject(dc_.get(), old_); }
    HDC get() const { return dc_.get(); }
    COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }
    // The pixels, 0x00RRGGBB, rows top-down (after GdiFlush).
    const uint32_t* bits() const {
        GdiFlush();
        return static_cast<const uint32_t*>(bits_);
    }

  private:
    void* bits_ = nullptr;
    ScopedMemoryDc dc_;
    ScopedBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
};

// A whole file's bytes (empty when it cannot be read), and bytes written as a file.
inline std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Shift_JIS bytes to UTF-16 and back (code page 932), for comparing window texts.
inline std::wstring Wide(const std::string& sjis) {
    return ToWide(sjis);
}
inline std::string Narrow(const std::wstring& wide) {
    return FromWide(wide);
}

// The GET request a SHIORI/3.0 module receives from the program for an event.
inline std::string ShioriGet(const std::string& id, const std::vector<std::string>& references = {}) {
    std::string text =
        "GET SHIORI/3.0\r\nSender: QUIBBET\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\nID: " + id + "\r\n";
    for (size_t i = 0; i < references.size(); ++i)
        text += "Reference" + std::to_string(i) + ": " + references[i] + "\r\n";
    return text + "\r\n";
}

// The test module's answer to the version request that makes it a SHIORI/3.0 module.
inline constexpr char kVersion3[] = "@@ version\nSHIORI/3.0 200 OK\nValue: 1.0\n\n";

// The bootable test ghost "テストゴースト" (folder testghost) with the scriptable test
// module: `module` names the built variant copied in as its test_shiori.dll, `answers`
// becomes the module's answers.txt. With `writeSettings` the settings file names it.
extern const char kTestGhostName[];
fs::path InstallTestGhost(const ProgramFolder& folder,
                          const std::string& answers = "",
                          const wchar_t* module = L"test_shiori.dll",
                          bool writeSettings = true);
// The real program started on the test ghost at window height 600, its module answering
// the version request with SHIORI/3.0 and then from `answers`; `prepare` may change the
// folder first. The one-in-eight chance background is taken away, so the tests can read
// the panels' own colours. The program is closed at the end.
class TestGhostSession {
  public:
    explicit TestGhostSession(const std::string& answers,
                              const std::function<void(const ProgramFolder&)>& prepare = {});
    ~TestGhostSession();
    TestGhostSession(const TestGhostSession&) = delete;
    TestGhostSession& operator=(const TestGhostSession&) = delete;

    ProgramFolder folder;
    Process quibbet;
    HWND window = nullptr;
    bool booted = false;  // the ghost booted: the trace says so
};

// The boot notice window (class #32770, "QUIBBET/quibbetmsg") once it shows its text,
// and that text; a null window when none appears.
struct NoticeInfo {
    HWND window = nullptr;
    std::wstring text;
};
NoticeInfo WaitForNotice();

// What the test module logged: "[load]...", "[request]...", "[unload]" records in order.
std::vector<std::string> ModuleLog(const ProgramFolder& folder);
// Index of the first trace line equal to `line`, or -1.
long FindLine(const std::vector<std::string>& lines, const std::string& line);

}  // namespace harness

namespace harness {

// Sends the bytes to the window as one WM_COPYDATA message (first word `from`) and
// returns once the window has handled it.
void SendCopyData(HWND target, const std::string& bytes, HWND from = nullptr);

// A hidden window of this process that keeps the copy-data messages sent to it (SSTP
// replies). Messages arrive while the thread waits in WaitUntil or a send call.
class CopyDataReceiver {
  public:
    CopyDataReceiver();
    ~CopyDataReceiver();
    CopyDataReceiver(const CopyDataReceiver&) = delete;
    CopyDataReceiver& operator=(const CopyDataReceiver&) = delete;
    HWND window() const { return window_; }
    // The window's number as an SSTP request's "HWnd" header writes it.
    std::string Number() const;
    const std::vector<std::string>& received() const;

  private:
    HWND window_ = nullptr;
};

// The pixels of the window's client area as the screen shows them now.
class ScreenShot {
  public:
    explicit ScreenShot(HWND window);
    int width() const { return width_; }
    int height() const { return height_; }
    // 0x00BBGGRR like GetPixel; black outside the window.
    COLORREF At(int x, int y) const;
    // Pixels of `colour` inside the rectangle.
    int Count(const RECT& area, COLORREF colour) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;  // 0x00RRGGBB rows top-down
};

// The lines of the test module's log that are requests for `key` (its ID or Event).
std::vector<std::string> RequestsFor(const ProgramFolder& folder, const std::string& key);

}  // namespace harness

namespace harness {

// The program itself run inside this test process on the folder: initialised, its window
// created and its first ghost booted by the first paint, so a test can call into it and
// read what it built. Shut down again when the object goes away.
class InProcessProgram {
  public:
    InProcessProgram(const ProgramFolder& folder, const std::string& height);
    ~InProcessProgram();
    InProcessProgram(const InProcessProgram&) = delete;
    InProcessProgram& operator=(const InProcessProgram&) = delete;
    bool running() const { return running_; }

  private:
    bool running_ = false;
};

}  // namespace harness
