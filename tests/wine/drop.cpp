#include "drop.h"

#include "harness.h"
#include "unix_path.h"

namespace harness {

namespace {

// Where the native build put the client (a Unix path seen through Wine's Z: drive).
fs::path DropClient() {
    return fs::path(QB_XDND_DROP).make_preferred();
}

std::wstring Quoted(const std::string& utf8) {
    return L"\"" + unixpath::FromUtf8(utf8) + L"\"";
}

}  // namespace

DropResult DropFile(HWND window, const fs::path& file) {
    DropResult result;
    if (!fs::exists(DropClient())) {
        result.message =
            "no drop client at " + unixpath::ToUtf8(DropClient().wstring()) + " (build the native tree first)";
        return result;
    }
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    fs::path status = fs::path(temp) / (L"qbdrop_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                        std::to_wstring(++counter) + L".txt");
    fs::remove(status);
    std::string unixFile = unixpath::UnixFileName(file);
    std::string unixStatus = unixpath::UnixFileName(status);
    if (unixFile.empty() || unixStatus.empty()) {
        result.message = "no Unix name for the file or the status file";
        return result;
    }
    RECT r{};
    GetWindowRect(window, &r);
    // Wine's X window of the top-level window: the target needs no search on the screen
    // then, whatever else is shown over it.
    auto xWindow = reinterpret_cast<uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
    std::wstring command = Quoted(unixpath::ToUtf8(DropClient().wstring()));
    if (xWindow)
        command += L" --window " + std::to_wstring(xWindow);
    command += L" --timeout 10000 --status " + Quoted(unixStatus) + L" " + std::to_wstring((r.left + r.right) / 2) +
               L" " + std::to_wstring((r.top + r.bottom) / 2) + L" " + Quoted(unixFile);

    // Wine gives no exit status of a Unix program: the client reports in the status file,
    // which it writes whole once the drop is over.
    if (!StartUnixProgram(DropClient(), command)) {
        result.message = "could not start the drop client, error " + std::to_string(GetLastError());
        return result;
    }
    // The client gives up after its own 10 s; this deadline only guards against it never
    // having run at all.
    std::string line;
    bool reported = WaitUntil(
        [&] {
            line = ReadFileBytes(status);
            return !line.empty() && line.back() == '\n';
        },
        std::chrono::seconds(30));
    fs::remove(status);
    if (!reported) {
        result.message = "the drop client did not report";
        return result;
    }
    line.pop_back();
    result.dropped = line == "ok";
    result.message = line;
    return result;
}

}  // namespace harness
