// The layer's connection to the X display, as the message loop sees it.
#pragma once

#include "platform/window.h"

// Turns the next pending display event into a message; events that need no
// message (exposure, resizing, lock-key state) are handled on the way. Returns
// false when nothing is pending or no display is open.
bool ReadDisplayMessage(MSG& msg);
// Blocks until the display has input; false when no display is open.
bool WaitForDisplayInput();

void RegisterWindowObject(const CWnd* pWnd);
void UnregisterWindowObject(const CWnd* pWnd);

bool IsDisplayOpen();
