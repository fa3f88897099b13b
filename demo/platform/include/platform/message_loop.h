// The one message loop of the program, its modal loops and the quit request.
#pragma once

#include "platform/window.h"

// Waits for the next message: a posted message, an input event of the display,
// or a paint of an invalid window when nothing else is queued. Returns false
// once PostQuitMessage has been called and the queue holds nothing for a modal loop.
bool GetMessage(MSG& msg);
// Hands a message to its window: the window's top-level ancestor may translate
// it first (accelerators), then the window's own handlers run.
void DispatchMessage(const MSG& msg);
// Queues a message for the loop (commands chosen in a menu run after it closes).
void PostMessage(const MSG& msg);
void PostQuitMessage(int nExitCode);
int GetQuitExitCode();

// Runs a nested loop until bDone becomes true, delivering input only to pModal
// and its children (other windows still repaint). Returns false when the
// program is asked to quit meanwhile.
bool RunModalLoop(CWnd* pModal, const bool& bDone);

// Paints every window that waits for a paint.
void PaintInvalidWindows();
