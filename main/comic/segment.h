// Cuts a preprocessed script into lines of talk, marks where pages begin, scores the
// lines and groups the lines of one page into panels.
#pragma once

#include <string>

#include "comic/comic_model.h"

// Appends the lines of a preprocessed text to `lines` and marks their page breaks.
void SplitScript(const std::string& text, ScriptLineList& lines);

// The length a line counts for when filling a page: bracketed tag arguments (choice and
// anchor ids) count for nothing.
int32_t lineWeight(const std::string& text);

// Sets every line's emphasis score and its chance of sharing the previous line's panel.
void ScoreLines(ScriptLineList& lines);
void ScoreLine(ScriptLine& line);

// Fills `panels` (emptied first) with the panels of the page at the front of `lines`:
// at most nine panels of one or two lines. May flag line 18 so no page holds more.
void GroupPanels(ScriptLineList& lines, PanelList& panels);

// Drops the lines of the page just shown from the front of `lines`, up to the next line
// that begins a page; that line's flag is cleared, as it now heads the list.
void RemoveShownLines(ScriptLineList& lines);
