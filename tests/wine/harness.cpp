#include "harness.h"

#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace harness {

fs::path BuiltProgramDir() {
    return fs::path(QB_PROGRAM_DIR).make_preferred();
}

fs::path FixturesDir() {
    return fs::path(QB_FIXTURES).make_preferred();
}

const char kTestGhostName[] = "テストゴースト";

fs::path InstallTestGhost(const ProgramFolder& folder,
                          const std::string& answers,
                          const wchar_t* module,
                          bool writeSettings) {
    fs::path ghost = folder / "ghost" / "testghost";
    fs::copy(FixturesDir() / "boot" / "testghost", ghost, fs::copy_options::recursive);
#ifdef QB_TEST_SHIORI_DIR
    fs::copy_file(fs::path(QB_TEST_SHIORI_DIR).make_preferred() / module,
                  ghost / "ghost" / "master" / "test_shiori.dll");
#endif
    folder.Write("ghost/testghost/ghost/master/answers.txt", answers);
    if (writeSettings)
        folder.Write("qbstatus.txt", std::string("name,") + kTestGhostName +
                                         "\r\nse,1\r\nviewcollision,0\r\nlog,0\r\nlogformat,jpg\r\n"
                                         "jpgquality,50\r\nlogheight,768\r\n");
    return ghost;
}

TestGhostSession::TestGhostSession(const std::string& answers,
                                   const std::function<void(const ProgramFolder&)>& prepare) {
    InstallTestGhost(folder, kVersion3 + answers);
    fs::remove(folder / "qbdata" / "bg" / "happy.png");
    if (prepare)
        prepare(folder);
    quibbet = StartQuibbet(folder, L"600", &window);
    booted = window && WaitUntil([&] { return FindLine(folder.TraceLines(), "> LoadGhost終了") >= 0; });
    if (!booted)
        std::fprintf(stderr, "the test ghost did not boot: quibbet.exe %s\n", ProgramState(quibbet, folder).c_str());
}

TestGhostSession::~TestGhostSession() {
    if (window && IsWindow(window)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        quibbet.WaitExit();
    }
}

NoticeInfo WaitForNotice() {
    NoticeInfo notice;
    if (!WaitUntil([&] { return (notice.window = FindWindowW(L"#32770", L"QUIBBET/quibbetmsg")) != nullptr; }))
        return notice;
    // The notice's text is set after its window exists: wait for the text itself.
    WaitUntil([&] {
        EnumChildWindows(
            notice.window,
            [](HWND child, LPARAM out) {
                std::wstring text = WindowText(child);
                if (text.find(L"Quibbet") != std::wstring::npos)
                    *reinterpret_cast<std::wstring*>(out) = text;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&notice.text));
        return !notice.text.empty();
    });
    return notice;
}

std::vector<std::string> ModuleLog(const ProgramFolder& folder) {
    std::string bytes = folder.Read("ghost/testghost/ghost/master/requests.log");
    std::vector<std::string> records;
    const std::string end = "[end]\n";
    size_t start = 0;
    for (size_t p; (p = bytes.find(end, start)) != std::string::npos; start = p + end.size())
        records.push_back(bytes.substr(start, p - start));
    return records;
}

long FindLine(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return static_cast<long>(i);
    return -1;
}

ProgramFolder::ProgramFolder() {
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = fs::path(temp) / (L"qbtest_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter) +
                              L"_" + std::to_wstring(GetTickCount()));
    fs::remove_all(path_);
    fs::copy(BuiltProgramDir(), path_, fs::copy_options::recursive);
    for (const char* sub : {"qbtemp", "qblog", "ghost", "qbsys", "qbdata"})
        fs::create_directories(path_ / sub);
}

namespace {

// Ends every process still running from inside the folder (a notice window the program
// started just before it was closed, say). Under Wine such a process keeps the test
// runner's output pipe open, so the runner would wait for it.
void EndProcessesIn(const fs::path& folder) {
    std::wstring prefix = folder.wstring() + L"\\";
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                     entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t image[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(process, 0, image, &size) &&
            _wcsnicmp(image, prefix.c_str(), prefix.size()) == 0) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

}  // namespace

ProgramFolder::~ProgramFolder() {
    EndProcessesIn(path_);
    std::error_code ignored;
    // A program that just ended may still hold its files for a moment.
    for (int i = 0; i < 50 && fs::exists(path_, ignored); ++i) {
        fs::remove_all(path_, ignored);
        if (ignored)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ProgramFolder::Write(const fs::path& relative, const std::string& bytes) const {
    fs::path target = path_ / relative;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ProgramFolder::Read(const fs::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ProgramFolder::TraceLines() const {
    std::string bytes = Read("T_Log.txt");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(bytes.substr(start, p - start));
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

bool StartWithNullStdHandles(const wchar_t* application,
                             std::wstring commandLine,
                             const wchar_t* workingDir,
                             PROCESS_INFORMATION* info,
                             DWORD flags) {
    // Under Wine a started program would otherwise inherit the test runner's output pipe
    // and keep it open after the test, so the runner would wait on it.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    bool started = CreateProcessW(application, &commandLine[0], nullptr, nullptr, TRUE, flags, nullptr, workingDir,
                                  &startup, info);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started)
        *info = PROCESS_INFORMATION{};
    return started;
}

bool StartUnixProgram(const fs::path& program, const std::wstring& commandLine) {
    // For a Unix program Wine's CreateProcessW fills the handle fields from a record it
    // never initialised: whatever its stack held, often a live handle of this process.
    // Closing them could close anything (a test once lost a thread handle that gtest
    // waits on), so they are never used. CREATE_SUSPENDED only stops Wine from resuming
    // that stray "thread"; the Unix program starts at once all the same.
    PROCESS_INFORMATION ignored{};
    return StartWithNullStdHandles(program.c_str(), commandLine, nullptr, &ignored, CREATE_SUSPENDED);
}

Process::Process(const fs::path& exe, const std::wstring& arguments, const fs::path& workingDir) {
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    // The program and whatever it starts get the null device as standard handles.
    std::wstring dir = workingDir.empty() ? exe.parent_path().wstring() : workingDir.wstring();
    StartWithNullStdHandles(nullptr, commandLine, dir.c_str(), &info_);
}

Process::~Process() {
    Kill();
}

Process::Process(Process&& other) noexcept : info_(other.info_) {
    other.info_ = PROCESS_INFORMATION{};
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Kill();
        info_ = other.info_;
        other.info_ = PROCESS_INFORMATION{};
    }
    return *this;
}

long Process::WaitExit(std::chrono::milliseconds deadline) {
    if (!info_.hProcess)
        return -1;
    bool ended = WaitUntil([&] { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }, deadline);
    if (!ended)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return static_cast<long>(code);
}

void Process::Kill() {
    if (!info_.hProcess)
        return;
    if (WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    info_ = PROCESS_INFORMATION{};
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

namespace {
struct FindContext {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
    auto* context = reinterpret_cast<FindContext*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != context->processId)
        return TRUE;
    wchar_t buffer[256];
    if (context->className) {
        GetClassNameW(window, buffer, 256);
        if (wcscmp(buffer, context->className) != 0)
            return TRUE;
    }
    if (context->title) {
        GetWindowTextW(window, buffer, 256);
        if (wcscmp(buffer, context->title) != 0)
            return TRUE;
    }
    context->found = window;
    return FALSE;
}
}  // namespace

HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title) {
    FindContext context{processId, className, title, nullptr};
    EnumWindows(FindProc, reinterpret_cast<LPARAM>(&context));
    return context.found;
}

HWND WaitForWindow(DWORD processId,
                   const wchar_t* className,
                   const wchar_t* title,
                   std::chrono::milliseconds deadline) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindProcessWindow(processId, className, title)) != nullptr; }, deadline);
    return found;
}

Process StartQuibbet(const ProgramFolder& folder, const std::wstring& arguments, HWND* window) {
    Process process(folder / "quibbet.exe", arguments);
    HWND found = process.started() ? WaitForWindow(process.id(), L"QuibbetClass", L"Quibbet") : nullptr;
    if (window)
        *window = found;
    return process;
}

std::string ProgramState(Process& quibbet, const ProgramFolder& folder) {
    long code = quibbet.WaitExit(std::chrono::milliseconds(0));
    std::vector<std::string> trace = folder.TraceLines();
    return (code == -1 ? std::string("still running") : "ended with code " + std::to_string(code)) +
           ", last trace line: " + (trace.empty() ? std::string("none") : trace.back());
}

HWND FindMessageBox(DWORD processId) {
    // Other dialogs of the process are #32770 windows as well, so every window is looked at.
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = L"";
            GetClassNameW(window, className, 64);
            if (owner == s->processId && std::wstring(className) == L"#32770" && GetDlgItem(window, 0xFFFF)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    wchar_t buffer[2048] = L"";
    GetWindowTextW(window, buffer, 2048);
    return buffer;
}

MessageBoxInfo WaitForMessageBox(DWORD processId, std::chrono::milliseconds deadline) {
    // A box exists (and is found) before the dialog manager has set its caption and
    // text: wait until both can be read, not just for the window.
    MessageBoxInfo info;
    WaitUntil(
        [&] {
            HWND box = FindMessageBox(processId);
            HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
            if (!text || !IsWindowVisible(box))
                return false;
            info.caption = WindowText(box);
            info.text = WindowText(text);
            if (info.caption.empty() || info.text.empty())
                return false;
            info.window = box;
            return true;
        },
        deadline);
    return info;
}

void DismissMessageBox(const MessageBoxInfo& box) {
    if (HWND ok = GetDlgItem(box.window, IDOK))
        PostMessageW(ok, BM_CLICK, 0, 0);
}

}  // namespace harness

namespace harness {

void SendCopyData(HWND target, const std::string& bytes, HWND from) {
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                        SMTO_NORMAL, 60000, &result);
}

namespace {

std::vector<std::string> receivedCopyData;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        receivedCopyData.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

CopyDataReceiver::CopyDataReceiver() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QbTestReceiver";
        RegisterClassW(&wc);
        registered = true;
    }
    receivedCopyData.clear();
    window_ = CreateWindowExW(0, L"QbTestReceiver", L"receiver", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
}

CopyDataReceiver::~CopyDataReceiver() {
    if (window_)
        DestroyWindow(window_);
}

std::string CopyDataReceiver::Number() const {
    return std::to_string(static_cast<int32_t>(reinterpret_cast<intptr_t>(window_)));
}

const std::vector<std::string>& CopyDataReceiver::received() const {
    return receivedCopyData;
}

ScreenShot::ScreenShot(HWND window) {
    // The client area: the window's border lies outside it.
    RECT r{};
    GetClientRect(window, &r);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    if (width_ <= 0 || height_ <= 0)
        return;
    HDC screen = GetDC(nullptr);
    ColouredDc copy(width_, height_, RGB(0, 0, 0));
    BitBlt(copy.get(), 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    const uint32_t* bits = copy.bits();
    pixels_.assign(bits, bits + static_cast<size_t>(width_) * height_);
}

COLORREF ScreenShot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int ScreenShot::Count(const RECT& area, COLORREF colour) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += At(x, y) == colour;
    return n;
}

std::vector<std::string> RequestsFor(const ProgramFolder& folder, const std::string& key) {
    std::vector<std::string> found;
    for (const std::string& record : ModuleLog(folder)) {
        if (record.compare(0, 9, "[request]") != 0)
            continue;
        for (const char* name : {"ID: ", "Event: "}) {
            std::string line = std::string(name) + key + "\r\n";
            if (record.find(line) != std::string::npos) {
                found.push_back(record.substr(9));
                break;
            }
        }
    }
    return found;
}

}  // namespace harness

#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/trace.h"

namespace harness {

InProcessProgram::InProcessProgram(const ProgramFolder& folder, const std::string& height) {
    instanceHandle = GetModuleHandleW(nullptr);  // the tests carry the program's resources
    programFolder = Narrow(folder.path().wstring()) + "\\";
    traceLogPath = programFolder + "T_Log.txt";
    running_ = Initialise(height) && CreateMainWindow();
}

InProcessProgram::~InProcessProgram() {
    if (mainWindow)
        DestroyWindow(mainWindow);
    // The window's end posts the quit message, meant for the program's loop only.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    Shutdown();
}

}  // namespace harness
