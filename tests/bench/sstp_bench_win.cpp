// SSTP over TCP against a copy-data message, on a running quibbet.exe: the median round
// trip of 1000 requests in a row on each road, then 8 clients at once, with the
// program's private memory before and after. Run from the build folder:
//   tools/wine_harness.sh build/win64 wine build/win64/sstp_bench_win.exe build/win64/quibbet
// Both roads carry the same SEND of a one-page script: the ghost translates it and the
// page is drawn each time; the TCP client reads the answer, the copy-data sender returns
// once the window has handled it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kRequest[] = "SEND SSTP/1.1\r\nSender: bench\r\nScript: \\0\\s[0]こんにちは。\\1\\s[10]やあ。\r\n\r\n";
const char kExecute[] = "EXECUTE SSTP/1.1\r\nSender: bench\r\nCommand: GetName\r\n\r\n";
const char kCopyDataSend[] = "SEND SSTP/1.1\r\nSender: bench\r\nScript: \\0\\s[0]こんにちは。\\1\\s[10]やあ。\r\n\r\n";

double NowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int FreePort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

// One request over a fresh connection; the whole answer, or empty on any failure.
std::string Exchange(int port, const char* request = kRequest) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    DWORD timeout = 20000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(s, request, static_cast<int>(std::strlen(request)), 0) == static_cast<int>(std::strlen(request))) {
        char buffer[1024];
        for (int n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    closesocket(s);
    return answer;
}

bool IsOk(const std::string& answer) {
    return answer.compare(0, 16, "SSTP/1.1 200 OK\r") == 0;
}

// The floor of one TCP round trip on this system: a bare server thread in this process
// that reads to the empty line, answers and closes, with the same client.
double BareLoopbackMedian() {
    int port = FreePort();
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 16);
    std::thread server([listener] {
        for (int i = 0; i < 1000; ++i) {
            SOCKET client = accept(listener, nullptr, nullptr);
            std::string request;
            char buffer[1024];
            for (int n;
                 request.find("\r\n\r\n") == std::string::npos && (n = recv(client, buffer, sizeof buffer, 0)) > 0;)
                request.append(buffer, static_cast<size_t>(n));
            const char answer[] = "SSTP/1.1 200 OK\r\nCharset: Shift_JIS\r\n\r\nx\r\n";
            send(client, answer, sizeof answer - 1, 0);
            closesocket(client);
        }
    });
    std::vector<double> times;
    for (int i = 0; i < 1000; ++i) {
        double start = NowMs();
        Exchange(port);
        times.push_back(NowMs() - start);
    }
    server.join();
    closesocket(listener);
    return Median(times);
}

double PrivateMegabytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    return counters.PagefileUsage / (1024.0 * 1024.0);
}

struct FindContext {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
    auto* context = reinterpret_cast<FindContext*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t name[64];
    GetClassNameW(window, name, 64);
    if (pid == context->processId && wcscmp(name, L"QuibbetClass") == 0) {
        context->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sstp_bench_win PROGRAM_FOLDER\n");
        return 2;
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    fs::path folder = fs::path(temp) / (L"qbbench_" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::copy(fs::path(argv[1]), folder, fs::copy_options::recursive);
    int port = FreePort();
    {
        std::ofstream settings(folder / "qbstatus.txt", std::ios::binary | std::ios::app);
        settings << "sstpport," << port << "\r\n";
    }

    std::wstring commandLine = L"\"" + (folder / L"quibbet.exe").wstring() + L"\" 600";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.wstring().c_str(),
                        &startup, &info)) {
        std::fprintf(stderr, "quibbet.exe did not start\n");
        return 1;
    }
    const std::string ready = "> LoadGhost終了";
    FindContext context{info.dwProcessId, nullptr};
    for (int i = 0; i < 1000 && (!context.found || ReadFile(folder / "T_Log.txt").find(ready) == std::string::npos);
         ++i) {
        Sleep(20);
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&context));
    }
    if (!context.found) {
        std::fprintf(stderr, "no window\n");
        TerminateProcess(info.hProcess, 1);
        return 1;
    }
    Sleep(1500);  // the boot notice closes, the first page settles

    double memoryStart = PrivateMegabytes(info.hProcess);
    std::vector<double> copyData;
    for (int i = 0; i < 1000; ++i) {
        COPYDATASTRUCT data{9801, sizeof kCopyDataSend - 1, const_cast<char*>(kCopyDataSend)};
        double start = NowMs();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(context.found, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                            &result);
        copyData.push_back(NowMs() - start);
    }

    std::vector<double> tcp;
    int answered = 0;
    for (int i = 0; i < 1000; ++i) {
        double start = NowMs();
        answered += IsOk(Exchange(port));
        tcp.push_back(NowMs() - start);
    }
    double memoryAfterRow = PrivateMegabytes(info.hProcess);
    // The listener's own share: a request the program answers without the ghost or a page.
    std::vector<double> execute;
    for (int i = 0; i < 200; ++i) {
        double start = NowMs();
        Exchange(port, kExecute);
        execute.push_back(NowMs() - start);
    }

    std::atomic<int> concurrentAnswered{0};
    double concurrentStart = NowMs();
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&] {
            for (int i = 0; i < 125; ++i)
                concurrentAnswered += IsOk(Exchange(port));
        });
    for (std::thread& client : clients)
        client.join();
    double concurrentMs = NowMs() - concurrentStart;
    double memoryEnd = PrivateMegabytes(info.hProcess);

    std::printf("copy-data SEND round trip: median %.3f ms over 1000\n", Median(copyData));
    std::printf("TCP SEND round trip: median %.3f ms over 1000, %d answered 200\n", Median(tcp), answered);
    std::printf("ratio TCP / copy-data: %.2f\n", Median(tcp) / Median(copyData));
    std::printf("TCP EXECUTE round trip (no ghost, no page): median %.3f ms over 200\n", Median(execute));
    std::printf("bare loopback TCP round trip in one process: median %.3f ms over 1000\n", BareLoopbackMedian());
    std::printf("8 clients x 125 at once: %d of 1000 answered 200 in %.0f ms\n", concurrentAnswered.load(),
                concurrentMs);
    std::printf("private memory: %.1f MB before, %.1f MB after 1000 in a row, %.1f MB after 8 clients\n", memoryStart,
                memoryAfterRow, memoryEnd);

    PostMessageW(context.found, WM_CLOSE, 0, 0);
    WaitForSingleObject(info.hProcess, 20000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    WSACleanup();
    return answered == 1000 && concurrentAnswered == 1000 ? 0 : 1;
}
