/*
 * Answers display calls as if none were open: no input, no windows, default lock state.
 */
#include "display_session.h"
#include "native.h"
bool ReadDisplayMessage(MSG&) { return false; }
bool WaitForDisplayInput() { return false; }
bool IsDisplayOpen() { return false; }
LockKeyState GetLockKeyState() { return {}; }
std::unique_ptr<NativeWindow> CreateDisplayWindow(CWnd&, const CREATESTRUCT&) { return nullptr; }
