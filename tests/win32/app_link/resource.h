/*
 * Control and dialog identifiers for the link test's dialog resource.
 */
#pragma once
#define IDD_LINK_DIALOG 100
#define IDC_LINK 1180
#define IDC_EMPTY 1001
#define IDC_CENTRE 1002
#define IDC_RIGHT 1003
