/*
 * Matches key presses against an accelerator table and finds strings by their ID in the
 * application's resource set. When there is no application object, an empty set takes its place,
 * so a string lookup gives empty text.
 */
#include "platform/resources.h"

#include "platform/app.h"

unsigned TranslateAccelerator(const std::vector<ACCEL>& table, const MSG& msg) {
    if (msg.message != MessageType::KeyDown) return 0;
    const unsigned modifiers = msg.nModifiers & (MK_SHIFT | MK_CONTROL | MK_ALT);
    for (const ACCEL& accel : table) {
        const unsigned wanted = ((accel.fVirt & FSHIFT) ? MK_SHIFT : 0u) |
                                ((accel.fVirt & FCONTROL) ? MK_CONTROL : 0u) |
                                ((accel.fVirt & FALT) ? MK_ALT : 0u);
        // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S. The
        // first match in table order wins.
        if (accel.key == msg.nKey && wanted == modifiers) return accel.cmd;
    }
    return 0;
}

const CResourceSet& AfxGetResources() {
    static const CResourceSet empty;
    const CWinApp* app = AfxGetApp();
    return app != nullptr ? app->GetResources() : empty;
}

std::string LoadResourceString(unsigned nID) {
    const auto& strings = AfxGetResources().strings;
    const auto found = strings.find(nID);
    return found == strings.end() ? std::string() : found->second;
}
