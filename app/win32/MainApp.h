// CMainApp: the application object. Its start-up runs the main dialog modally as the main window; when that
// closes, the program ends.
#pragma once

#include "framework/win32/Afx.h"

class CMainApp : public CWinApp {
public:
    // No application name: the framework takes the program's file name, which also names the profile.
    CMainApp();

    // Always FALSE, so the framework ends the program when the main dialog has closed.
    BOOL InitInstance() override;
};
