// Resource ids of the program: dialog templates, controls, icons, bitmaps, menus and strings. The numbers are
// fixed; other tools and the desk-side checks find windows and resources by them.
#pragma once

// Dialog templates.
#define IDD_MAIN_DIALOG 102
#define IDD_PAGE_SELECT_DESK 107
#define IDD_PAGE_ABOUT 108
#define IDD_PAGE_CONNECTED 109
#define IDD_PAGE_LOG 138
#define IDD_PASSWORD 139
#define IDD_ADD_DESK 142

// Icons, bitmaps, menus, other resources.
#define IDR_MAINFRAME 128
#define IDR_LICENCE_RTF 131
#define IDB_HEADER 132
#define IDI_QUALITY_BAD 135
#define IDI_QUALITY_GOOD 136
#define IDI_QUALITY_LATE 137
#define IDR_MENU_RUN_SPECIAL 140
#define IDR_MENU_SEND_EVENT 141

// Strings.
#define IDS_SOCKETS_INIT_FAILED 103
#define IDS_ABOUT_COPYRIGHT 150
#define IDS_ABOUT_URL 151
#define IDS_ABOUT_LINK_TEXT 152
#define IDS_LOG_SAVE_FAILED 153

// Controls. Some numbers serve different controls in different templates.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDC_HEADER_PICTURE 1000
#define IDC_DESK_LIST 1001
#define IDC_SELECT_TEXT 1002
#define IDC_CONNECT 1003
#define IDC_ABOUT 1004
#define IDC_BACK 1005
#define IDC_DISCONNECT 1006
#define IDC_MODE 1007
#define IDC_MODE_LABEL 1008
#define IDC_DISPLAY 1009
#define IDC_STATUS_ICON 1011
#define IDC_LOG_VIEW 1012
#define IDC_INFO 1014
#define IDC_SAVE 1016
#define IDC_DESK_NAME 1018     // Add Desk: name edit
#define IDC_PASSWORD_EDIT 1018 // Enter Password: password edit
#define IDC_DESK_ADDRESS 1019  // Add Desk: address edit
#define IDC_RUN_SPECIAL 1019   // connected page
#define IDC_SEND_EVENT 1020
#define IDC_ADD 1021
#define IDC_NAME_LABEL 1022
#define IDC_ADDRESS_LABEL 1023
#define IDC_PORT_LABEL 1024
#define IDC_PORT 1025
#define IDC_REMOVE 1026           // desk list page
#define IDC_SHOW_PANEL 1026       // connected page
#define IDC_PASSWORDED_LABEL 1026 // Add Desk
#define IDC_PASSWORDED 1027       // Add Desk: password selector
#define IDC_SHOW_WATCH 1027       // connected page
#define IDC_PASSWORD_DESK 1028    // Enter Password: which desk asks
#define IDC_VERSION 1178
#define IDC_COPYRIGHT 1179
#define IDC_LINK 1180
#define IDC_LICENCE 1181

// Menu commands (the menus are never loaded).
#define ID_RUNSPECIAL_BUILDTRACKINGSTACK 32771
#define ID_RUNSPECIAL_CANCEL 32772
#define ID_SENDEVENT_MOUSE_L_PRESS 32776
#define ID_SENDEVENT_MOUSE_M_PRESS 32777
#define ID_SENDEVENT_MOUSE_R_PRESS 32778
