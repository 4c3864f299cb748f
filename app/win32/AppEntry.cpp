// The program's one application object, built before WinMain runs. Linked into the program only, so the tests
// can link every class of the shell without it.
#include "app/win32/MainApp.h"

CMainApp theApp;
