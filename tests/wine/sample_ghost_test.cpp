// The bundled sample ghost: its SHIORI module loaded as a host loads it, and the
// assembled program folder booting it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "harness.h"

using namespace harness;

namespace {

using LoadFunction = BOOL(__cdecl*)(HGLOBAL, long);
using UnloadFunction = BOOL(__cdecl*)();
using RequestFunction = HGLOBAL(__cdecl*)(HGLOBAL, long*);

const char kGhostName[] = "ことはとぽた";

fs::path SampleMaster() {
    return BuiltProgramDir() / "ghost" / "kotoha" / "ghost" / "master";
}

std::string Narrow(const std::wstring& wide) {
    int n = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
    return out;
}

HGLOBAL Block(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size() ? bytes.size() : 1);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// The module, loaded from a copy of the built DLL so each test has its own instance.
class SampleModule : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_ / "master");
        fs::copy_file(SampleMaster() / "kotoha.dll", folder_ / "master" / "kotoha.dll");
        module_ = LoadLibraryW((folder_ / "master" / "kotoha.dll").wstring().c_str());
        ASSERT_NE(module_, nullptr);
        load_ = reinterpret_cast<LoadFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "load")));
        unload_ = reinterpret_cast<UnloadFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "unload")));
        request_ = reinterpret_cast<RequestFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "request")));
        ASSERT_TRUE(load_ && unload_ && request_);
    }
    void TearDown() override {
        if (module_) {
            unload_();
            FreeLibrary(module_);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void Load(bool withDictionary) {
        if (withDictionary)
            fs::copy_file(SampleMaster() / "talk.dic", folder_ / "master" / "talk.dic");
        std::string path = Narrow((folder_ / "master").wstring()) + "\\";
        EXPECT_TRUE(load_(Block(path), static_cast<long>(path.size())));
    }
    // Sends the bytes as a host does and takes the answer the same way.
    std::string Request(const std::string& bytes) {
        long length = static_cast<long>(bytes.size());
        HGLOBAL answer = request_(Block(bytes), &length);
        if (!answer)
            return "(null)";
        std::string text(static_cast<const char*>(answer), static_cast<size_t>(length));
        GlobalFree(answer);
        return text;
    }
    std::string Get(const std::string& id, const std::vector<std::string>& references = {}) {
        return Request(ShioriGet(id, references));
    }
    static std::string Status(const std::string& response) { return response.substr(0, response.find("\r\n")); }

    fs::path folder_ = fs::temp_directory_path() / ("qb_sample_" + std::to_string(GetCurrentProcessId()));
    HMODULE module_ = nullptr;
    LoadFunction load_ = nullptr;
    UnloadFunction unload_ = nullptr;
    RequestFunction request_ = nullptr;
};

}  // namespace

TEST_F(SampleModule, AnswersTalkChoicesAndUnknownEvents) {
    Load(true);
    std::string boot = Get("OnBoot");
    EXPECT_EQ(Status(boot), "SHIORI/3.0 200 OK");
    EXPECT_NE(boot.find("\r\nValue: \\"), std::string::npos) << boot;
    EXPECT_EQ(Status(Get("OnMouseDoubleClick", {"0", "0", "0", "0", ""})), "SHIORI/3.0 200 OK");
    EXPECT_EQ(Status(Get("OnChoiceSelect", {"coffee"})), "SHIORI/3.0 200 OK");
    EXPECT_EQ(Status(Get("OnTranslate", {"\\0hi\\e"})), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Status(Get("OnNobodyKnowsThis")), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Status(Request("NOTIFY SHIORI/3.0\r\nID: version\r\n\r\n")).substr(0, 8), "SHIORI/3");
    std::string sites = Get("sakura.recommendsites");
    EXPECT_NE(sites.find("\x01http://example.com/\x02"), std::string::npos) << sites;
}

TEST_F(SampleModule, SurvivesMalformedAndEmptyRequests) {
    Load(true);
    for (const std::string& bytes : {std::string(), std::string("\r\n\r\n"), std::string("GET SHIORI/3.0\r\n\r\n"),
                                     std::string(4096, '\xff'), std::string("GET Sentence SHIORI/2.2\r\n\r\n")})
        EXPECT_EQ(Status(Request(bytes)), "SHIORI/3.0 400 Bad Request");
    // A null length pointer or block is answered, not dereferenced.
    HGLOBAL answer = request_(nullptr, nullptr);
    ASSERT_NE(answer, nullptr);
    GlobalFree(answer);
    EXPECT_EQ(Status(Get("OnBoot")), "SHIORI/3.0 200 OK");
}

TEST_F(SampleModule, WithoutItsDictionaryItSaysNothing) {
    Load(false);
    EXPECT_EQ(Status(Get("OnBoot")), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Status(Get("OnMouseDoubleClick", {"0", "0", "0", "0", ""})), "SHIORI/3.0 204 No Content");
}

TEST(SampleGhost, TheProgramFolderBootsItWithoutAnErrorBox) {
    ProgramFolder folder;
    ASSERT_TRUE(fs::exists(folder / "ghost" / "kotoha" / "ghost" / "master" / "descript.txt"));
    ASSERT_EQ(folder.Read("qbstatus.txt").substr(0, 5 + sizeof kGhostName + 1),
              std::string("name,") + kGhostName + "\r\n");
    fs::remove(folder / "qbboottimes.txt");

    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"", &window);
    ASSERT_NE(window, nullptr) << ProgramState(quibbet, folder);
    bool booted = WaitUntil([&] {
        std::vector<std::string> lines = folder.TraceLines();
        return std::find(lines.begin(), lines.end(), "> LoadGhost終了") != lines.end();
    });
    EXPECT_TRUE(booted);
    EXPECT_EQ(FindProcessWindow(quibbet.id(), L"#32770", nullptr), nullptr) << "an error box is open";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(quibbet.WaitExit(), 0);
    EXPECT_EQ(folder.Read("qbboottimes.txt"), std::string("1,") + kGhostName + "\r\n");
    EXPECT_EQ(folder.Read("ghost/kotoha/qbprofile.txt"), "lastshell,master\r\n");
}
