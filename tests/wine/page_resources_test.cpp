// A thousand pages composed, painted and turned inside this process, with the program's
// own window and the test module: the GDI objects they need come and go.
#include <gtest/gtest.h>

#include <algorithm>

#include "comic/compose.h"
#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/timers.h"
#include "frame/trace.h"
#include "gdi_gauge.h"
#include "harness.h"

using namespace harness;

namespace {

// A full page: nine panels, shouts, questions, links.
std::string BusyPage(int n) {
    std::string script = "\\0";
    for (int i = 0; i < 18; ++i) {
        script += i % 2 ? "\\1" : "\\0";
        script += i % 3 == 0 ? "すごい！" : i % 3 == 1 ? "どうして？" : "\\q[選ぶ,OnPick]";
        script += std::to_string(n) + "\\n\\n";
    }
    return script;
}

// Every page is painted once; every tenth is turned through all its ticks.
void ComposeAndTurn(int n) {
    ComposePage(BusyPage(n), static_cast<uint8_t>(n % 2));
    UpdateWindow(mainWindow);
    while (n % 10 == 0 && pageTurnTimer != 0) {
        OnTimerTick(pageTurnTimer);
        UpdateWindow(mainWindow);
    }
}

TEST(PageResources, GdiObjectsStayFlatOverAThousandPages) {
    ProgramFolder folder;
    InstallTestGhost(folder, "@@ version\nSHIORI/3.0 200 OK\nValue: 1.0\n\n");
    InProcessProgram program(folder, "600");
    ASSERT_TRUE(program.running());
    for (int n = 0; n < 10; ++n)
        ComposeAndTurn(n);
    const long afterTen = GdiObjectGauge();
    for (int n = 10; n < 1000; ++n)
        ComposeAndTurn(n);
    const long afterThousand = GdiObjectGauge();
    EXPECT_LE(afterThousand, afterTen + 8) << "GDI objects left behind by composing and painting pages";

    // The gauge does see objects that are left behind.
    std::vector<HBRUSH> leaked;
    for (int i = 0; i < 200; ++i)
        leaked.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    EXPECT_GE(GdiObjectGauge(), afterThousand + 150);
    for (HBRUSH brush : leaked)
        DeleteObject(brush);
}

}  // namespace
