// The main program's start, window and end.
#pragma once

#include <windows.h>

#include <string>

extern HINSTANCE instanceHandle;
extern HWND mainWindow;

// Everything the program needs before its window exists; false when it cannot run.
bool Initialise(const std::string& commandLine);
// Creates and shows the main window; its first paint boots the first ghost. False when
// the window cannot be created.
bool CreateMainWindow();
// Closes the companion windows, saves state and frees what the run loaded.
void Shutdown();
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The whole run from the program entry; returns the exit code.
int RunProgram(HINSTANCE instance, const std::string& commandLine);
