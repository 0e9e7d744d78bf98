// Identifiers of the test programs' own dialog templates.
#pragma once

#define IDD_TEST_OPEN 201    // position left to the class layer, like the main dialog's
#define IDD_TEST_PLACED 202  // at 10,10
#define IDD_TEST_MISSING 299 // no such template
#define IDC_TEST_BUTTON 1000
