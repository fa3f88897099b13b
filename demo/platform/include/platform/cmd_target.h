// Command targets: objects that handle menu and accelerator commands and answer
// the update-command-UI question (may this command be chosen now?).
#pragma once

#include <cstddef>

// Asked of the command targets before a menu item is shown: a handler enables
// or disables the item. An item whose command nobody handles is greyed.
class CCmdUI {
  public:
    explicit CCmdUI(unsigned nID) : m_nID(nID) {}

    void Enable(bool bOn = true) {
        m_bEnabled = bOn;
        m_bAnswered = true;
    }

    unsigned m_nID;
    bool m_bEnabled = false;
    bool m_bAnswered = false;
};

class CCmdTarget {
  public:
    virtual ~CCmdTarget() = default;

    // With pCmdUI null: runs the handler of command nID and returns true, or
    // returns false when this target has none. With pCmdUI: lets the update
    // handler answer, or (no update handler) enables the item when this target
    // handles the command; returns whether this target answered.
    virtual bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI);
};

// One entry of a command map: a command id, its handler and its update handler
// (either may be null).
template <class T>
struct CommandMapEntry {
    unsigned nID;
    void (T::*pfnCommand)();
    void (T::*pfnUpdate)(CCmdUI*);
};

// Looks nID up in a class's command map and runs the handler (pCmdUI null) or
// the update handler. Returns whether the map knew the command.
template <class T, std::size_t N>
bool DispatchCommandMap(T& target, const CommandMapEntry<T> (&map)[N], unsigned nID,
                        CCmdUI* pCmdUI) {
    for (const CommandMapEntry<T>& entry : map) {
        if (entry.nID != nID) continue;
        if (pCmdUI == nullptr) {
            if (entry.pfnCommand == nullptr) return false;
            (target.*entry.pfnCommand)();
            return true;
        }
        if (entry.pfnUpdate != nullptr) {
            (target.*entry.pfnUpdate)(pCmdUI);
        } else if (entry.pfnCommand != nullptr) {
            pCmdUI->Enable(true);
        } else {
            return false;
        }
        return true;
    }
    return false;
}
