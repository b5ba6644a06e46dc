#include "comic/comic_model.h"

ScriptLineList scriptLines;
PanelList pagePanels;
