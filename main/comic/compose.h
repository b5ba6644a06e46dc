// The one road from a script to the page on screen.
#pragma once

#include <cstdint>
#include <string>

#include "comic/page_plan.h"
#include "comic/preprocess.h"

// Shows the next page of the talk under way when lines are still pending (the script is
// then ignored); otherwise prepares `script` as a new talk and shows its first page. A
// script that gives no lines changes nothing. `turnDirection` 0 squeezes the old page
// away, 1 stretches the new one over it.
void ComposePage(const std::string& script, uint8_t turnDirection);

// The two halves of composing, shared by the window and the command-line renderer, so
// both turn a script into the same pages.
//
// Begins a new talk unless lines are still pending (then the script is ignored and
// `commands` stays empty): preprocesses the script, cuts it into scriptLines and scores
// them. `commands` receives what the script asked for, to be carried out before the page
// is planned. False when no lines are pending afterwards: there is nothing to show.
bool BeginTalk(const std::string& script, ScriptCommands& commands);
// Groups and lays out the page at the front of scriptLines into pagePanels, plans it for
// the window's size and removes its lines (with any the page could not hold).
PagePlan PlanNextPage();

// What the preprocessing of a new script needs to know about the running ghost, now.
PreprocessContext CurrentPreprocessContext();

// Starts the boxes, opens the address and changes the shell that a script asked for, in
// that order, before its page is laid out (so a new shell's surfaces serve that page).
void CarryOutScriptCommands(const ScriptCommands& commands);
