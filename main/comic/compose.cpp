#include "comic/compose.h"

#include "comic/comic_model.h"
#include "comic/layout.h"
#include "comic/page_plan.h"
#include "comic/page_show.h"
#include "comic/segment.h"
#include "frame/frame.h"
#include "frame/launch.h"
#include "frame/system_clock.h"
#include "frame/timers.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"

namespace {

// A choice waits on screen: no second or minute event may talk over it.
bool OffersChoice(const PanelList& panels) {
    for (const Panel& panel : panels)
        for (const Balloon& balloon : panel.balloons)
            for (const Glyph& glyph : balloon.glyphs)
                if (!glyph.linkId.empty() && glyph.linkId[0] == '1')
                    return true;
    return false;
}

}  // namespace

PreprocessContext CurrentPreprocessContext() {
    PreprocessContext context;
    context.sakuraName = currentGhost.sakuraName;
    context.keroName = currentGhost.keroName;
    for (const ShellInfo& shell : shellList)
        context.shells.push_back({shell.dirName, shell.name});
    context.clock = FormatScriptClock(LocalTimeNow());
    return context;
}

void CarryOutScriptCommands(const ScriptCommands& commands) {
    if (commands.openInputBox)
        LaunchProgram(programFolder + "qbsys\\input.exe", commands.inputBoxParameter);
    if (commands.openCommunicateBox)
        LaunchProgram(programFolder + "qbsys\\communicate.exe", std::string());
    if (commands.openBrowser)
        OpenWithShell(commands.browserAddress);
    if (commands.changeShell) {
        currentShellDir = commands.shellDir;
        LoadShell();
    }
}

void ComposePage(const std::string& script, uint8_t turnDirection) {
    if (scriptLines.empty()) {
        ScriptCommands commands;
        std::string text = PreprocessScript(script, CurrentPreprocessContext(), &commands);
        CarryOutScriptCommands(commands);
        SplitScript(text, scriptLines);
        if (scriptLines.empty())
            return;
        ScoreLines(scriptLines);
    }
    pagePanels.clear();
    LayOutNextPage(scriptLines, pagePanels, windowHeight);
    if (OffersChoice(pagePanels))
        StopClockTimer();
    PagePlan plan = PlanPage(scriptLines, pagePanels, windowWidth, windowHeight);
    pageHitAreas = plan.hitAreas;
    // Lines the page could not hold (past nine panels) go with it and are never shown.
    RemoveShownLines(scriptLines);
    ShowPage(plan, turnDirection);
}
