// Input from the X display: key, button, motion and window-manager events
// turned into the layer's messages, and the wait for the next event.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <string>

#include "display_session.h"
#include "platform/message_loop.h"
#include "x11_session.h"
#include "x11_window.h"

namespace {

// Letters fold to upper case, so XK_c and XK_C both give 'A' + 2 = 'C'. A result of 0 means the
// keysym has no code here, and TranslateKey uses it to drop releases.
unsigned VirtualKeyOf(KeySym keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<unsigned>(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<unsigned>(keysym - XK_A + 'A');
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<unsigned>(keysym - XK_0 + '0');
    // Relies on both runs of codes being consecutive: F5 becomes VK_F1 + 4.
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<unsigned>(VK_F1 + (keysym - XK_F1));
    switch (keysym) {
        case XK_BackSpace:
            return VK_BACK;
        case XK_Tab:
            return VK_TAB;
        case XK_Return:
        case XK_KP_Enter:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_space:
            return VK_SPACE;
        case XK_Home:
            return VK_HOME;
        case XK_End:
            return VK_END;
        case XK_Left:
            return VK_LEFT;
        case XK_Up:
            return VK_UP;
        case XK_Right:
            return VK_RIGHT;
        case XK_Down:
            return VK_DOWN;
        case XK_Insert:
            return VK_INSERT;
        case XK_Delete:
            return VK_DELETE;
        case XK_Shift_L:
        case XK_Shift_R:
            return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R:
            return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R:
            return VK_MENU;
        case XK_Caps_Lock:
            return VK_CAPITAL;
        case XK_Num_Lock:
            return VK_NUMLOCK;
        case XK_Scroll_Lock:
            return VK_SCROLL;
        default:
            return 0;
    }
}

// X reports the state from just before the event, so pressing Shift alone gives a KeyDown without
// MK_SHIFT.
unsigned ModifiersOf(unsigned state) {
    return ((state & ShiftMask) ? MK_SHIFT : 0u) | ((state & ControlMask) ? MK_CONTROL : 0u) |
           ((state & Mod1Mask) ? MK_ALT : 0u);
}

// Latin-1 text from XLookupString, as UTF-8.
std::string Latin1ToUtf8(const char* text, int length) {
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Two bytes cover the rest of Latin-1: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The message carries only its type and target, and child windows are skipped.
void BroadcastLockKeys(X11Session& session) {
    for (const auto& [window, native] : session.Windows()) {
        if (!native->IsTopLevel()) continue;
        MSG msg;
        msg.hwnd = &native->Owner();
        msg.message = MessageType::LockKeysChanged;
        PostMessage(msg);
    }
}

CWnd* OwnerOf(X11Session& session, Window window) {
    X11Window* native = session.Find(window);
    return native != nullptr ? &native->Owner() : nullptr;
}

// Expects msg.hwnd to be set already, because the Char message is a copy of msg. KeyDown or KeyUp
// goes back through msg, while Char goes through PostMessage.
bool TranslateKey(X11Session& session, XKeyEvent& event, MSG& msg) {
    char buffer[32];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
    msg.nKey = VirtualKeyOf(keysym);
    msg.nModifiers = ModifiersOf(event.state);
    const bool bPress = event.type == KeyPress;
    msg.message = bPress ? MessageType::KeyDown : MessageType::KeyUp;
    // Toggles on the press only, or the release would flip it back. The toggle comes before the
    // broadcast so that receivers find the new state.
    if (bPress && keysym == XK_Scroll_Lock) {
        session.ToggleScroll();
        BroadcastLockKeys(session);
    }
    // Ctrl and Alt combinations produce no text, and neither do codes below 0x20 such as Return
    // (0x0D). The unsigned cast keeps bytes from 0x80 up from comparing as negative.
    if (bPress && length > 0 && (msg.nModifiers & (MK_CONTROL | MK_ALT)) == 0 &&
        static_cast<unsigned char>(buffer[0]) >= 0x20) {
        MSG charMsg = msg;
        charMsg.message = MessageType::Char;
        charMsg.text = Latin1ToUtf8(buffer, length);
        PostMessage(charMsg);
    }
    // A comma has no code, so its press is still delivered with nKey 0 but its release is dropped.
    return msg.nKey != 0 || bPress;
}

// An event for the GL child window of a view counts as the view's own.
bool Translate(X11Session& session, XEvent& event, MSG& msg) {
    // Tested before the window lookup because XKB events have no window field where xany.window
    // reads.
    if (session.XkbEventBase() >= 0 && event.type == session.XkbEventBase()) {
        BroadcastLockKeys(session);
        return false;
    }
    X11Window* native = session.Find(event.xany.window);
    CWnd* owner = OwnerOf(session, event.xany.window);
    if (owner == nullptr) return false;
    msg.hwnd = owner;
    switch (event.type) {
        case Expose:
            // count says how many Expose events still follow: three rectangles arrive as 2, 1, 0
            // and cause one repaint.
            if (event.xexpose.count == 0) owner->OnNativeExpose();
            return false;
        case ConfigureNotify:
            // The handle comparison keeps a child window's size from being taken for that of the
            // top-level window.
            if (native != nullptr && native->IsTopLevel() &&
                event.xconfigure.window == native->Handle()) {
                native->ConfigureFromServer(event.xconfigure.width, event.xconfigure.height);
                owner->OnNativeResize(event.xconfigure.width, event.xconfigure.height);
            }
            return false;
        case MapNotify:
            if (native != nullptr) native->OnMapped();
            return false;
        case KeyPress:
        case KeyRelease:
            return TranslateKey(session, event.xkey, msg);
        case ButtonPress:
        case ButtonRelease:
            // Wheel steps arrive as buttons 4 and 5, so they are dropped here too.
            if (event.xbutton.button != Button1) return false;
            msg.message =
                event.type == ButtonPress ? MessageType::LButtonDown : MessageType::LButtonUp;
            msg.pt = {event.xbutton.x, event.xbutton.y};
            msg.nModifiers = ModifiersOf(event.xbutton.state);
            return true;
        case MotionNotify:
            msg.message = MessageType::MouseMove;
            msg.pt = {event.xmotion.x, event.xmotion.y};
            return true;
        case ClientMessage:
            // data.l[0] holds a protocol atom only when the type is WM_PROTOCOLS, so the type is
            // tested first. The window still exists at this point; Close is just a request.
            if (event.xclient.message_type == session.WmProtocols() &&
                static_cast<Atom>(event.xclient.data.l[0]) == session.WmDeleteWindow()) {
                msg.message = MessageType::Close;
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace

// Skips events that Translate handles itself or drops, until one yields a message. False means no
// session or no events left, and msg may have been overwritten by then.
bool ReadDisplayMessage(MSG& msg) {
    X11Session* session = X11Session::Get();
    if (session == nullptr) return false;
    Display* display = session->GetDisplay();
    // XNextEvent blocks on an empty queue, so XPending must come first.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Clears whatever a dropped event left in msg.
        msg = MSG();
        if (Translate(*session, event, msg)) return true;
    }
    return false;
}

// True means it is worth reading again, not that a message is ready; false means there is no
// session.
bool WaitForDisplayInput() {
    X11Session* session = X11Session::Get();
    if (session == nullptr) return false;
    Display* display = session->GetDisplay();
    XFlush(display);
    // Events Xlib has already read no longer make the socket readable, so poll could sleep while
    // they wait.
    if (XPending(display) > 0) return true;
    // An interrupted wait is just another turn of the loop.
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    poll(&descriptor, 1, -1);
    return true;
}
