// Command identifiers that the class layer itself sends.
#pragma once

// Sent to the main window when the user asks for help (F1).
#define ID_HELP 0xE146
