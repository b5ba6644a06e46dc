// The one road from a script to the page on screen.
#pragma once

#include <cstdint>
#include <string>

#include "comic/preprocess.h"

// Shows the next page of the talk under way when lines are still pending (the script is
// then ignored); otherwise prepares `script` as a new talk and shows its first page. A
// script that gives no lines changes nothing. `turnDirection` 0 squeezes the old page
// away, 1 stretches the new one over it.
void ComposePage(const std::string& script, uint8_t turnDirection);

// What the preprocessing of a new script needs to know about the running ghost, now.
PreprocessContext CurrentPreprocessContext();

// Starts the boxes, opens the address and changes the shell that a script asked for, in
// that order, before its page is laid out (so a new shell's surfaces serve that page).
void CarryOutScriptCommands(const ScriptCommands& commands);
