// Resource identifiers shared by the resource script and the dialog code.
#pragma once

#define IDD_MAIN 102
#define IDR_MAINFRAME 128
#define IDC_START 1000
