// Drops what the user typed or clicked while the window could not answer.
#pragma once

// Removes the keyboard and mouse input waiting in the calling thread's queue. Posted and sent
// messages are not input: they stay, and are delivered as usual.
void DiscardQueuedInput();
