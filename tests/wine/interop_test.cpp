// Speaking with the rest of the ecosystem, on the real quibbet.exe: a ghost written in
// UTF-8, SSTP clients over TCP, and clients that look for hosts in the "Sakura" block.
// (winsock2.h must come before the harness's windows.h.)
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <thread>

#include "frame/charset_table.h"
#include "harness.h"
#include "interop/fmo.h"

using namespace harness;

namespace {

const char kSettingsTail[] = "se,1\r\nviewcollision,0\r\nlog,0\r\nlogformat,jpg\r\njpgquality,50\r\nlogheight,768\r\n";

bool WaitForTrace(const ProgramFolder& folder, const std::string& line) {
    return WaitUntil([&] { return FindLine(folder.TraceLines(), line) >= 0; });
}

// The test ghost with its ghost and shell files replaced by UTF-8 ones.
void InstallUtf8Ghost(const ProgramFolder& folder, const std::string& answers, const char* settingsName) {
    fs::path ghost = InstallTestGhost(folder, answers, L"test_shiori.dll", false);
    fs::copy(FixturesDir() / "interop" / "utf8ghost", ghost,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    folder.Write("qbstatus.txt", std::string("name,") + settingsName + "\r\n" + kSettingsTail);
}

// The block as a client reads it, under its mutex.
FmoEntries ReadSakuraBlock(HANDLE mapping) {
    ScopedHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"SakuraFMO"));
    if (mutex)
        WaitForSingleObject(mutex.get(), 5000);
    FmoEntries entries;
    if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
        MEMORY_BASIC_INFORMATION info{};
        VirtualQuery(view, &info, sizeof info);
        entries = ParseFmoData(ReadFmoData(static_cast<const char*>(view), info.RegionSize));
        UnmapViewOfFile(view);
    }
    if (mutex)
        ReleaseMutex(mutex.get());
    return entries;
}

struct Winsock {
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { WSACleanup(); }
};

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on just now.
int FreePort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

SOCKET Connect(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    DWORD timeout = 20000;  // a deadline for every read, so a lost answer fails the test
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in address = Loopback(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

void SendBytes(SOCKET s, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

// Everything the server sends until it closes the connection.
std::string ReceiveAll(SOCKET s) {
    std::string received;
    char buffer[4096];
    for (int n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, static_cast<size_t>(n));
    return received;
}

std::string Exchange(int port, const std::string& request) {
    SOCKET s = Connect(port);
    if (s == INVALID_SOCKET)
        return "(no connection)";
    SendBytes(s, request);
    std::string answer = ReceiveAll(s);
    closesocket(s);
    return answer;
}

std::string Status(int code, const char* reason, const char* charset = "Shift_JIS") {
    return "SSTP/1.1 " + std::to_string(code) + " " + reason + "\r\nCharset: " + charset + "\r\n\r\n";
}

}  // namespace

TEST(CharsetAnyLocale, TablesAgreeWithWindowsCodePage932) {
    std::string mismatches;
    for (size_t i = 0; i < kUnicodeToCp932Size; ++i) {
        wchar_t wide = static_cast<wchar_t>(kUnicodeToCp932[i][0]);
        char bytes[4] = {};
        int n = WideCharToMultiByte(932, 0, &wide, 1, bytes, sizeof bytes, nullptr, nullptr);
        uint32_t code = n == 1 ? static_cast<unsigned char>(bytes[0])
                               : static_cast<uint32_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                                       static_cast<unsigned char>(bytes[1]));
        if (code != kUnicodeToCp932[i][1])
            mismatches += " U+" + std::to_string(kUnicodeToCp932[i][0]) + "->" + std::to_string(code);
    }
    // Every other character has no form: strictly, Windows gives none either, except the
    // four whose one-byte forms (0x80, 0xA0, 0xFD-0xFF) the program reads as lead bytes.
    for (uint32_t cp = 0x80, i = 0; cp <= 0xFFFF; ++cp) {
        while (i < kUnicodeToCp932Size && kUnicodeToCp932[i][0] < cp)
            ++i;
        if ((i < kUnicodeToCp932Size && kUnicodeToCp932[i][0] == cp) || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0x80 ||
            (cp >= 0xF8F0 && cp <= 0xF8F3))
            continue;
        wchar_t wide = static_cast<wchar_t>(cp);
        char bytes[4] = {};
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, nullptr, &usedDefault);
        if (!usedDefault)
            mismatches += " U+" + std::to_string(cp) + " has a form";
    }
    for (size_t i = 0; i < kCp932ToUnicodeSize; ++i) {
        uint32_t code = kCp932ToUnicode[i][0];
        char bytes[2] = {static_cast<char>(code > 0xFF ? code >> 8 : code), static_cast<char>(code & 0xFF)};
        wchar_t wide[2] = {};
        int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, code > 0xFF ? 2 : 1, wide, 2);
        if (n != 1 || static_cast<uint32_t>(wide[0]) != kCp932ToUnicode[i][1])
            mismatches += " " + std::to_string(code) + "->U+" + std::to_string(wide[0]);
    }
    EXPECT_EQ(mismatches, "");
}

TEST(Utf8Ghost, BootsWithItsNamesAndIsFoundThroughTheSakuraBlock) {
    ProgramFolder folder;
    // The module answers in UTF-8 too; the settings name the ghost as the program reads it.
    InstallUtf8Ghost(folder,
                     std::string("@@ version\nSHIORI/3.0 200 OK\nCharset: UTF-8\nValue: 1.0\n\n") +
                         u8"@@ OnTalk\nSHIORI/3.0 200 OK\nCharset: UTF-8\nValue: \\0はなの話、表示\n\n",
                     "ユーティーエフ〓");
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WaitForNotice().text, Wide("Quibbet 起動中です...\r\n\r\nユーティーエフ〓 / 作者表"));
    ASSERT_TRUE(WaitForTrace(folder, "> LoadGhost終了"));
    std::vector<std::string> lines = folder.TraceLines();
    EXPECT_GE(FindLine(lines, "> ユーティーエフ〓"), 0);
    EXPECT_GE(FindLine(lines, "> はな"), 0);

    // Its talk, answered in UTF-8, is the program's Shift_JIS by the time it is translated
    // and drawn.
    SendCopyData(window, "NOTIFY SSTP/1.1\r\nSender: test\r\nEvent: OnTalk\r\n\r\n");
    std::vector<std::string> translations = RequestsFor(folder, "OnTranslate");
    ASSERT_EQ(translations.size(), 1u);
    EXPECT_NE(translations[0].find("Reference0: \\0はなの話、表示\r\n"), std::string::npos);

    // A second process finds the window, the ghost's names and its folders.
    ScopedHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, L"Sakura"));
    ASSERT_TRUE(mapping);
    std::string hwnd = std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
    FmoEntries entries = ReadSakuraBlock(mapping.get());
    std::string id;
    for (const auto& [entryId, values] : entries)
        if (values.count("hwnd") && values.at("hwnd") == hwnd)
            id = entryId;
    ASSERT_EQ(id.size(), 32u);
    std::string programFolder = Narrow(folder.path().wstring()) + "\\";
    EXPECT_EQ(entries[id]["name"], "はな");
    EXPECT_EQ(entries[id]["keroname"], "ソラ");
    EXPECT_EQ(entries[id]["path"], programFolder);
    EXPECT_EQ(entries[id]["ghostpath"], programFolder + "ghost\\testghost\\");
    EXPECT_EQ(FindWindowW(L"QuibbetClass", L"Quibbet"), reinterpret_cast<HWND>(std::stoull(entries[id]["hwnd"])));

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(quibbet.WaitExit(), 0);
    EXPECT_EQ(ReadSakuraBlock(mapping.get()).count(id), 0u);
    // What it wrote back reads the same ghost again next time.
    const std::string nameLine = "name,ユーティーエフ〓\r\n";
    EXPECT_EQ(folder.Read("qbstatus.txt").substr(0, nameLine.size()), nameLine);
    EXPECT_EQ(folder.Read("qbboottimes.txt"), "1,ユーティーエフ〓\r\n");
}

TEST(Utf8Ghost, ErrorCaptionsCarryTheConvertedName) {
    ProgramFolder folder;
    InstallUtf8Ghost(folder, kVersion3, "ユーティーエフ〓");
    fs::remove(folder / "ghost" / "testghost" / "ghost" / "master" / "test_shiori.dll");
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    MessageBoxInfo box = WaitForMessageBox(quibbet.id());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, Wide("エラー - ユーティーエフ〓"));
    EXPECT_EQ(box.text.substr(0, 6), L"E0030:");
    DismissMessageBox(box);
    quibbet.Kill();
}

TEST(SstpTcp, AnswersEachRequestWhileTheWindowKeepsAnswering) {
    Winsock winsock;
    ProgramFolder folder;
    InstallTestGhost(folder, kVersion3, L"test_shiori.dll", false);
    int port = FreePort();
    folder.Write("qbstatus.txt", std::string("name,") + kTestGhostName + "\r\n" + kSettingsTail + "sstpport," +
                                     std::to_string(port) + "\r\n");
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForTrace(folder, "> SSTPサーバ開始:" + std::to_string(port)));
    ASSERT_TRUE(WaitForTrace(folder, "> LoadGhost終了"));

    const std::string getName = "EXECUTE SSTP/1.1\r\nSender: test\r\nCommand: GetName\r\n\r\n";
    EXPECT_EQ(Exchange(port, getName), Status(200, "OK") + kTestGhostName + "\r\n");
    const std::string getNameUtf8 = "EXECUTE SSTP/1.1\r\nCharset: UTF-8\r\nCommand: GetName\r\n\r\n";
    EXPECT_EQ(Exchange(port, getNameUtf8), Status(200, "OK", "UTF-8") + u8"テストゴースト" + "\r\n");
    EXPECT_EQ(Exchange(port, "EXECUTE SSTP/1.0\r\nCommand: GetVersion\r\n\r\n"),
              Status(200, "OK") + "Quibbet 0.1.0\r\n");
    // SEND and NOTIFY talk through the ghost as copy-data requests do; the client hears
    // the script that was shown, or that nothing was.
    EXPECT_EQ(Exchange(port, "SEND SSTP/1.1\r\nSender: test\r\nScript: \\0届いた\r\n\r\n"),
              Status(200, "OK") + "\\0届いた\r\n");
    EXPECT_EQ(Exchange(port, u8"SEND SSTP/1.1\r\nCharset: UTF-8\r\nScript: \\0ゆ\r\n\r\n"),
              Status(200, "OK", "UTF-8") + u8"\\0ゆ\r\n");
    EXPECT_EQ(Exchange(port, "NOTIFY SSTP/1.1\r\nSender: test\r\nEvent: OnNothing\r\n\r\n"), Status(204, "No Content"));
    EXPECT_EQ(Exchange(port, "GIVE SSTP/1.1\r\nDocument: x\r\n\r\n"), Status(501, "Not Implemented"));
    EXPECT_EQ(Exchange(port, std::string("\x01\x02garbage\xFF\r\n\r\n")), Status(400, "Bad Request"));
    std::string big = "SEND SSTP/1.1\r\nScript: " + std::string(70 * 1024, 'a') + "\r\n\r\n";
    EXPECT_EQ(Exchange(port, big), Status(413, "Request Entity Too Large"));

    // A client that sends half a request and waits holds one connection, not the program.
    SOCKET half = Connect(port);
    ASSERT_NE(half, INVALID_SOCKET);
    SendBytes(half, "SEND SSTP/1.1\r\nScript: half");
    DWORD started = GetTickCount();
    EXPECT_EQ(Exchange(port, getName), Status(200, "OK") + kTestGhostName + "\r\n");
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result), 0);
    // Eight clients at once: all answered.
    std::vector<std::string> answers(8);
    std::vector<std::thread> clients;
    for (std::string& answer : answers)
        clients.emplace_back([&answer, port, &getName] { answer = Exchange(port, getName); });
    for (std::thread& client : clients)
        client.join();
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, Status(200, "OK") + kTestGhostName + "\r\n");
    EXPECT_EQ(ReceiveAll(half), Status(408, "Request Timeout"));
    EXPECT_GE(GetTickCount() - started, 4000u);
    closesocket(half);

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(quibbet.WaitExit(), 0);
    // The port line the user wrote stays in the settings.
    std::string settings = folder.Read("qbstatus.txt");
    EXPECT_NE(settings.find("\r\nsstpport," + std::to_string(port) + "\r\n"), std::string::npos) << settings;
}

TEST(SstpTcp, ATakenPortIsTracedAndTheProgramRunsOn) {
    Winsock winsock;
    SOCKET taken = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 4), 0);
    int length = sizeof address;
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    int port = ntohs(address.sin_port);

    ProgramFolder folder;
    InstallTestGhost(folder, kVersion3, L"test_shiori.dll", false);
    folder.Write("qbstatus.txt", std::string("name,") + kTestGhostName + "\r\n" + kSettingsTail + "sstpport," +
                                     std::to_string(port) + "\r\n");
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(
        WaitForTrace(folder, "> SSTPポート" + std::to_string(port) + "を使えないため、SSTPサーバなしで動作します。"));
    EXPECT_TRUE(WaitForTrace(folder, "> LoadGhost終了"));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(quibbet.WaitExit(), 0);
    closesocket(taken);
}
