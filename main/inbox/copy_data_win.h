// The window procedure's door for WM_COPYDATA.
#pragma once

#include <windows.h>

void HandleCopyData(const COPYDATASTRUCT* record);
