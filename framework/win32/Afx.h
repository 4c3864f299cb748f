// The framework layer for the Win32 side of the program: include this one header.
#pragma once

#include "framework/CriticalSection.h"
#include "framework/MapPtrToPtr.h"
#include "framework/String.h"
#include "framework/WinTypes.h"
#include "framework/win32/AsyncSocket.h"
#include "framework/win32/Controls.h"
#include "framework/win32/Dialog.h"
#include "framework/win32/Exceptions.h"
#include "framework/win32/FileDialog.h"
#include "framework/win32/Gdi.h"
#include "framework/win32/RuntimeClass.h"
#include "framework/win32/StatusBar.h"
#include "framework/win32/ToolTipCtrl.h"
#include "framework/win32/Types.h"
#include "framework/win32/WinApp.h"
#include "framework/win32/Wnd.h"
