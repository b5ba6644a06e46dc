#include "comic/compose.h"

#include "comic/comic_model.h"
#include "comic/layout.h"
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

bool BeginTalk(const std::string& script, ScriptCommands& commands) {
    commands = ScriptCommands{};
    if (scriptLines.empty()) {
        SplitScript(PreprocessScript(script, CurrentPreprocessContext(), &commands), scriptLines);
        if (scriptLines.empty())
            return false;
        ScoreLines(scriptLines);
    }
    return true;
}

PagePlan PlanNextPage() {
    pagePanels.clear();
    LayOutNextPage(scriptLines, pagePanels, windowHeight);
    PagePlan plan = PlanPage(scriptLines, pagePanels, windowWidth, windowHeight);
    // Lines the page could not hold (past nine panels) go with it and are never shown.
    RemoveShownLines(scriptLines);
    return plan;
}

void ComposePage(const std::string& script, uint8_t turnDirection) {
    ScriptCommands commands;
    const bool pending = BeginTalk(script, commands);
    CarryOutScriptCommands(commands);
    if (!pending)
        return;
    PagePlan plan = PlanNextPage();
    if (OffersChoice(pagePanels))
        StopClockTimer();
    pageHitAreas = plan.hitAreas;
    ShowPage(plan, turnDirection);
}
