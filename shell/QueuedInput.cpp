// Drops what the user typed or clicked while the window could not answer.
#include "QueuedInput.h"

#include <windows.h>

void DiscardQueuedInput()
{
    // PM_QS_INPUT limits the removal to input; a range of message numbers would also take a
    // posted WM_KEYDOWN, which no user typed.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
    }
}
