#include "framework/win32/WinApp.h"

// Linked into the program only: the test executables have their own main.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow) { return AfxWinMain(instance, cmdShow); }
