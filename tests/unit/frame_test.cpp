#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "frame/frame.h"
#include "frame/trace.h"

TEST(WindowGeometry, HeightFromCommandLineOrScreen) {
    struct Case {
        const char* commandLine;
        int32_t screenBottom, taskbar;
        int32_t top, width, height;
    } cases[] = {
        {"1000", 1200, 40, 100, 750, 1000},
        {"1001", 1200, 40, (1200 - 1001) >> 1, 750, 1001},
        {"1003", 1200, 40, (1200 - 1003) >> 1, 752, 1003},
        {"600", 768, 0, 84, 450, 600},
        {"abc", 768, 0, 384, 0, 0},              // no digits: a window of size 0
        {"2000", 768, 0, -616, 1500, 2000},      // taller than the screen: shifts round down
        {"", 1024, 40, 16, 714, 952},            // horizontal taskbar
        {"", 1024, 0, 16, 744, 992},             // taskbar at a side counts as 0
        {"99999999999", 768, 0, (768 - 2147483647) >> 1, 1610612735, 2147483647},
    };
    for (const Case& c : cases) {
        SetWindowGeometry(c.commandLine, Rect{0, 0, 1280, c.screenBottom}, c.taskbar);
        EXPECT_EQ(windowTop, c.top) << c.commandLine;
        EXPECT_EQ(windowWidth, c.width) << c.commandLine;
        EXPECT_EQ(windowHeight, c.height) << c.commandLine;
        EXPECT_EQ(clientRect.right, c.width);
        EXPECT_EQ(clientRect.bottom, c.height);
    }
    SetWindowGeometry("1000", Rect{0, 0, 1280, 1200}, 0);
    EXPECT_EQ(rightBarCentreX, 738);
    EXPECT_EQ(rightBarX, 726);
    EXPECT_EQ(closeButtonCentreX, 730);
    EXPECT_EQ(closeButtonX, 718);
}

TEST(LogFilePrefix, StampsTheStartTime) {
    struct tm t {};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(MakeLogFilePrefix("C:\\Q\\", t), "C:\\Q\\qblog\\20240131_235959(");
}

TEST(TraceLog, AppendsLinesUnchangedAfterTheSeparator) {
    std::string path = testing::TempDir() + "trace_test_log.txt";
    std::remove(path.c_str());
    traceLogPath = path;
    WriteRunSeparator();
    Trace("終了。");
    Trace("a\r\nb");
    WriteRunSeparator();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes,
              "\r\n----------------------------------------\r\n> 終了。\r\n> a\r\nb\r\n"
              "\r\n----------------------------------------\r\n");
    // A log that cannot be opened loses the line silently.
    traceLogPath = testing::TempDir() + "no/such/folder/log.txt";
    Trace("lost");
    std::remove(path.c_str());
}
