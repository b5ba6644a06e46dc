#include "interop/sstp_listener.h"

// winsock2.h must come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/charset.h"
#include "frame/text.h"
#include "frame/trace.h"
#include "interop/sstp.h"
#include "interop/sstp_answer.h"
#include "platform/scoped_win.h"

namespace {

// At most this many connections are served at once; others wait in the listen queue.
constexpr int kWorkers = 4;
constexpr int kBacklog = 16;
// A request must have arrived whole this long after its connection was accepted.
constexpr ULONGLONG kReadDeadlineMs = 5000;
// How long a worker sleeps in one wait before it looks at the stop flag again.
constexpr DWORD kSliceMs = 100;
constexpr UINT kHandOverMessage = WM_APP + 1;
const wchar_t kHandOverClass[] = L"QuibbetSstpHandOver";

// One request on its way to the window thread and its answer on the way back. Shared,
// so that a worker giving up at shutdown leaves the window thread nothing dangling.
struct HandOver {
    std::string request;
    std::string response;
    ScopedHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

SOCKET listener = INVALID_SOCKET;
HWND handOverWindow = nullptr;  // message-only window of the window thread
ScopedHandle stopEvent;
ScopedHandle acceptEvent;  // auto-reset, set by the listener when a connection waits
std::atomic<bool> stopping{false};
std::vector<std::thread> workers;

LRESULT CALLBACK HandOverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kHandOverMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    std::unique_ptr<std::shared_ptr<HandOver>> job(reinterpret_cast<std::shared_ptr<HandOver>*>(lParam));
    (*job)->response = AnswerSstpRequest((*job)->request);
    SetEvent((*job)->done.get());
    return 0;
}

ULONGLONG Now() {
    return GetTickCount64();
}

// Waits up to `ms` for the socket to become readable (or writable).
bool WaitFor(SOCKET socket, bool write, DWORD ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval timeout{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    return select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &timeout) > 0;
}

DWORD Slice(ULONGLONG deadline) {
    ULONGLONG now = Now();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now < kSliceMs ? deadline - now : kSliceMs);
}

bool SendAll(SOCKET socket, const std::string& bytes) {
    ULONGLONG deadline = Now() + kReadDeadlineMs;
    // The socket is tried first and waited on only when it is full: under Wine each wait
    // costs about a millisecond, more than a whole answer takes to send.
    for (size_t sent = 0; sent < bytes.size();) {
        if (stopping || Now() >= deadline)
            return false;
        int n = send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
            WaitFor(socket, true, Slice(deadline));
        } else {
            return false;
        }
    }
    return true;
}

// Reads what the client still sends, for a moment, so that closing the socket does not
// reset the connection before the client has read the answer (a 413 is sent while the
// client is still writing).
void DrainBeforeClose(SOCKET socket) {
    char buffer[8192];
    ULONGLONG deadline = Now() + 1000;
    while (!stopping && Now() < deadline) {
        if (!WaitFor(socket, false, Slice(deadline)))
            continue;
        int n = recv(socket, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK))
            return;
    }
}

// The window thread's answer; empty when the program is stopping.
std::string AskWindowThread(const std::string& request) {
    auto job = std::make_shared<HandOver>();
    job->request = request;
    auto* message = new std::shared_ptr<HandOver>(job);
    if (!job->done || !PostMessageW(handOverWindow, kHandOverMessage, 0, reinterpret_cast<LPARAM>(message))) {
        delete message;
        return BuildSstpResponse(503, HeadersDeclareUtf8(request));
    }
    HANDLE waits[] = {job->done.get(), stopEvent.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
        return std::string();
    return job->response;
}

// One connection: read one request within the deadline, answer it, close.
void Serve(SOCKET client) {
    std::string received;
    SstpReceived state = SstpReceived::Incomplete;
    bool timedOut = false;
    ULONGLONG deadline = Now() + kReadDeadlineMs;
    char buffer[8192];
    while (state == SstpReceived::Incomplete) {
        if (stopping)
            return;
        if (Now() >= deadline) {
            timedOut = true;
            break;
        }
        // What a client sends right after connecting is usually there already: read first,
        // wait only when nothing is.
        int n = recv(client, buffer, sizeof buffer, 0);
        if (n == 0)
            break;  // the client has sent all it will: answer what came
        if (n < 0) {
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                return;
            WaitFor(client, false, Slice(deadline));
            continue;
        }
        received.append(buffer, static_cast<size_t>(n));
        state = ClassifySstpBytes(received);
    }
    std::string response;
    if (state == SstpReceived::TooLarge)
        response = BuildSstpResponse(413, HeadersDeclareUtf8(received));
    else if (timedOut)
        response = BuildSstpResponse(408, HeadersDeclareUtf8(received));
    else if (!received.empty())
        response = AskWindowThread(received);
    if (response.empty())
        return;
    // With the request read to its end, closing is clean at once; with bytes still coming
    // (a refused request), they are read away first.
    if (SendAll(client, response) && state != SstpReceived::Complete) {
        shutdown(client, SD_SEND);
        DrainBeforeClose(client);
    }
}

void ServeConnections() {
    // One worker wakes per connection: the event resets as it lets one waiter through,
    // and accepting signals it again while more connections wait.
    HANDLE waits[] = {acceptEvent.get(), stopEvent.get()};
    while (!stopping) {
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            continue;  // the stop event: the loop ends
        SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;  // another worker took it, or the client has gone again
        // An accepted socket inherits the listener's event selection; this one is read
        // and written directly.
        WSAEventSelect(client, nullptr, 0);
        u_long nonBlocking = 1;
        ioctlsocket(client, FIONBIO, &nonBlocking);
        Serve(client);
        closesocket(client);
    }
}

bool OpenListener(int32_t port) {
    listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET)
        return false;
    // No other program may take the port over while we listen on it.
    BOOL exclusive = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    u_long nonBlocking = 1;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, kBacklog) != 0 ||
        ioctlsocket(listener, FIONBIO, &nonBlocking) != 0) {
        closesocket(listener);
        listener = INVALID_SOCKET;
        return false;
    }
    return true;
}

bool CreateHandOverWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HandOverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHandOverClass;
    RegisterClassW(&wc);
    handOverWindow = CreateWindowExW(0, kHandOverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    return handOverWindow != nullptr;
}

}  // namespace

bool StartSstpListener(int32_t port) {
    if (!workers.empty())
        return true;
    if (port < 1 || port > 65535) {
        Trace("SSTPサーバは使いません。");
        return false;
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        Trace("SSTPサーバを開始できませんでした。");
        return false;
    }
    if (!OpenListener(port)) {
        WSACleanup();
        Trace("SSTPポート" + IntToText(port) + "を使えないため、SSTPサーバなしで動作します。");
        return false;
    }
    stopEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    acceptEvent.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!stopEvent || !acceptEvent || WSAEventSelect(listener, acceptEvent.get(), FD_ACCEPT) != 0 ||
        !CreateHandOverWindow()) {
        closesocket(listener);
        listener = INVALID_SOCKET;
        WSACleanup();
        Trace("SSTPサーバを開始できませんでした。");
        return false;
    }
    stopping = false;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back(ServeConnections);
    Trace("SSTPサーバ開始:" + IntToText(port));
    return true;
}

void StopSstpListener() {
    if (workers.empty())
        return;
    stopping = true;
    SetEvent(stopEvent.get());
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
    closesocket(listener);
    listener = INVALID_SOCKET;
    // Requests still queued for the window thread are dropped with their messages.
    MSG message;
    while (PeekMessageW(&message, handOverWindow, kHandOverMessage, kHandOverMessage, PM_REMOVE))
        delete reinterpret_cast<std::shared_ptr<HandOver>*>(message.lParam);
    DestroyWindow(handOverWindow);
    handOverWindow = nullptr;
    stopEvent.reset();
    acceptEvent.reset();
    WSACleanup();
}
