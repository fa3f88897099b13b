// The message queue: posted messages first, then input from the display, then
// paints of invalid windows when nothing else waits.
#include "platform/message_loop.h"

#include <algorithm>
#include <deque>
#include <set>

#include "display_session.h"
#include "native.h"

namespace {

// Served in arrival order and before any display input, so a handler's posted message is handled
// before the next key or click is read.
std::deque<MSG> g_posted;
std::deque<CWnd*> g_invalid;
// CWnd's constructor adds each window and its destructor removes it. Dispatch looks a message's
// target up here by address alone, without touching an object that may be gone.
std::set<const CWnd*> g_liveWindows;
bool g_bQuit = false;
int g_nExitCode = 0;

bool IsDescendantOf(const CWnd* pWnd, const CWnd* pAncestor) {
    for (; pWnd != nullptr; pWnd = pWnd->GetParent()) {
        if (pWnd == pAncestor) return true;
    }
    return false;
}

// Close and Command count as input here, so RunModalLoop discards them too when they are meant for
// a window outside the modal one.
bool IsInput(const MSG& msg) {
    return msg.message != MessageType::Paint && msg.message != MessageType::LockKeysChanged &&
           msg.message != MessageType::Nothing;
}

CWnd* TopLevelOf(CWnd* pWnd) {
    while (pWnd->GetParent() != nullptr) pWnd = pWnd->GetParent();
    return pWnd;
}

}  // namespace

void RegisterWindowObject(const CWnd* pWnd) { g_liveWindows.insert(pWnd); }

// Messages still queued for the window go with it; a new window allocated at the same address
// would otherwise receive them.
void UnregisterWindowObject(const CWnd* pWnd) {
    g_liveWindows.erase(pWnd);
    g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(),
                                  [pWnd](const MSG& msg) { return msg.hwnd == pWnd; }),
                   g_posted.end());
}

void NoteInvalidWindow(CWnd* pWnd) {
    if (std::find(g_invalid.begin(), g_invalid.end(), pWnd) == g_invalid.end()) {
        g_invalid.push_back(pWnd);
    }
}

void ForgetInvalidWindow(CWnd* pWnd) {
    g_invalid.erase(std::remove(g_invalid.begin(), g_invalid.end(), pWnd), g_invalid.end());
}

void PaintInvalidWindows() {
    while (!g_invalid.empty()) {
        CWnd* pWnd = g_invalid.front();
        // Taken off before painting, so a window invalidated again by its own paint goes to the
        // back of the list and is painted in the same run.
        g_invalid.pop_front();
        pWnd->UpdateWindow();
    }
}

bool GetMessage(MSG& msg) {
    for (;;) {
        if (!g_posted.empty()) {
            msg = g_posted.front();
            g_posted.pop_front();
            return true;
        }
        if (ReadDisplayMessage(msg)) return true;
        // Reading the display may have posted messages (lock-key changes).
        if (!g_posted.empty()) continue;
        if (!g_invalid.empty()) {
            PaintInvalidWindows();
            continue;
        }
        // A quit request takes effect here, once posted messages, input and paints are used up.
        // Without a display the wait returns false, so an offscreen program's loop ends as soon as
        // it is idle.
        if (g_bQuit || !WaitForDisplayInput()) return false;
    }
}

void DispatchMessage(const MSG& msg) {
    if (msg.hwnd == nullptr || g_liveWindows.count(msg.hwnd) == 0) return;
    if (TopLevelOf(msg.hwnd)->PreTranslateMessage(msg)) return;
    msg.hwnd->WindowProc(msg);
}

void PostMessage(const MSG& msg) { g_posted.push_back(msg); }

void PostQuitMessage(int nExitCode) {
    g_bQuit = true;
    g_nExitCode = nExitCode;
}

int GetQuitExitCode() { return g_nExitCode; }

// Handlers set bDone through the caller's variable, which is why it comes by reference and is
// tested before each wait. False means that the program is quitting or the messages ended before
// the window was done.
bool RunModalLoop(CWnd* pModal, const bool& bDone) {
    MSG msg;
    while (!bDone) {
        if (g_bQuit || !GetMessage(msg)) return false;
        if (msg.hwnd == nullptr || g_liveWindows.count(msg.hwnd) == 0) continue;
        if (IsInput(msg) && !IsDescendantOf(msg.hwnd, pModal)) continue;
        if (pModal->PreTranslateMessage(msg)) continue;
        msg.hwnd->WindowProc(msg);
    }
    return true;
}
