// The display session: Xft text with a Chinese-capable font and per-glyph
// fallback, the lock-key state through XKB, and the pixmap-backed canvas.
#include "x11_session.h"

#include <X11/XKBlib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "display_session.h"

namespace {

// The UI font: 9 points at 96 dpi, from a family that has Chinese glyphs.
constexpr char kFontPattern[] = "sans-serif:lang=zh-cn:pixelsize=12";

// COLORREF keeps red in the low byte and the pixel keeps it in the high one, so red and blue
// change places: 0x00332211 becomes 0x112233.
unsigned long PixelOf(COLORREF color) {
    // The 2-D windows use the default TrueColor visual with 8 bits a channel.
    return (static_cast<unsigned long>(color & 0xFF) << 16) | (color & 0xFF00) |
           ((color >> 16) & 0xFF);
}

XRenderColor RenderColorOf(COLORREF color) {
    XRenderColor render;
    // Multiplying by 257 spreads 8 bits evenly over 16: 0x80 becomes 0x8080 and 0xFF becomes
    // 0xFFFF, the full value that a shift by 8 would miss.
    render.red = static_cast<unsigned short>((color & 0xFF) * 257);
    render.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 257);
    render.blue = static_cast<unsigned short>(((color >> 16) & 0xFF) * 257);
    render.alpha = 0xFFFF;
    return render;
}

// Decodes UTF-8; a malformed byte stands for itself as one Latin-1 character.
std::vector<std::pair<FcChar32, std::string>> DecodeUtf8(const std::string& text) {
    std::vector<std::pair<FcChar32, std::string>> characters;
    size_t i = 0;
    while (i < text.size()) {
        FcChar32 codepoint = 0;
        const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.data() + i),
                                        &codepoint, static_cast<int>(text.size() - i));
        // A step is at least one byte, so the loop ends on malformed input too. The bytes 41 C3 A9
        // give two entries, one of one byte and one of two.
        const size_t step = length > 0 ? static_cast<size_t>(length) : 1;
        if (length <= 0) codepoint = static_cast<unsigned char>(text[i]);
        // Both forms are kept because the font is chosen by code point while Xft draws and
        // measures the UTF-8 bytes.
        characters.emplace_back(codepoint, text.substr(i, step));
        i += step;
    }
    return characters;
}

}  // namespace

FontSet::FontSet(Display* display) : m_display(display) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern));
    // OpenMatch destroys the pattern, so it must not be used after this call. When no font opens,
    // m_primary stays null and text is neither drawn nor given a width.
    m_primary = OpenMatch(pattern);
}

FontSet::~FontSet() {
    for (auto& [codepoint, font] : m_fallbacks) {
        // A character without a fallback is cached as m_primary, so closing it here would close
        // the primary font once for each such character and again below.
        if (font != m_primary) XftFontClose(m_display, font);
    }
    if (m_primary != nullptr) XftFontClose(m_display, m_primary);
}

// Tries the primary font, then the cache, and asks fontconfig only for a character not met before.
// The result is null only when there is no primary font. The set keeps ownership, so callers must
// not close what they get.
XftFont* FontSet::FontFor(FcChar32 codepoint) {
    if (m_primary == nullptr || XftCharExists(m_display, m_primary, codepoint)) return m_primary;
    const auto cached = m_fallbacks.find(codepoint);
    if (cached != m_fallbacks.end()) return cached->second;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:pixelsize=12"));
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    // The pattern holds its own reference to the set by now, so only ours is dropped.
    FcCharSetDestroy(charset);
    XftFont* font = OpenMatch(pattern);
    // Fontconfig returns the closest font even when it lacks the character, so the match has to be
    // checked.
    if (font == nullptr || !XftCharExists(m_display, font, codepoint)) {
        if (font != nullptr) XftFontClose(m_display, font);
        font = m_primary;
    }
    // A failed search is stored as well, as m_primary, so that the same character does not start
    // another search.
    m_fallbacks[codepoint] = font;
    return font;
}

// Takes over the pattern and destroys it on each path; the caller owns the returned font. The two
// substitutions must come before FcFontMatch, which expects a pattern with the configured and
// default values filled in.
XftFont* FontSet::OpenMatch(FcPattern* pattern) {
    if (pattern == nullptr) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    XftDefaultSubstitute(m_display, DefaultScreen(m_display), pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return nullptr;
    XftFont* font = XftFontOpenPattern(m_display, match);  // takes the match
    if (font == nullptr) FcPatternDestroy(match);
    return font;
}

X11Session* X11Session::OpenOnce() {
    // The initializer of a local static runs once, so a display that failed to open is not tried
    // again and later calls keep returning null.
    static const bool bTried = [] {
        Instance() = Open();
        return true;
    }();
    (void)bTried;
    return Get();
}

X11Session::~X11Session() {
    // The fonts are closed through the display, so they must go first. Left to the normal
    // destruction of members, they would go after XCloseDisplay.
    m_fonts.reset();
    XCloseDisplay(m_display);  // also frees Xft's font cache of the display
    // fontconfig keeps its parsed configuration until told to let it go.
    FcFini();
}

LockKeyState X11Session::LockState() const {
    LockKeyState state;
    state.bCaps = NamedIndicator("Caps Lock");
    state.bNum = NamedIndicator("Num Lock");
    // Scroll Lock has two sources: the keyboard's indicator and the session's own toggle, flipped
    // by ToggleScroll. Either one turns it on.
    state.bScroll = NamedIndicator("Scroll Lock") || m_bScrollToggle;
    return state;
}

X11Session::X11Session(Display* display)
    : m_display(display), m_fonts(std::make_unique<FontSet>(display)) {
    m_wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    m_wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    int opcode = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &m_xkbEventBase, &errorBase, &major, &minor)) {
        // The first mask names the events to change and the second their new state; equal masks
        // switch the indicator events on.
        XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                        XkbIndicatorStateNotifyMask);
    } else {
        // A negative base marks a display without XKB. NamedIndicator tests it before making any
        // XKB call.
        m_xkbEventBase = -1;
    }
}
std::unique_ptr<X11Session>& X11Session::Instance() {
    static std::unique_ptr<X11Session> session;
    return session;
}

std::unique_ptr<X11Session> X11Session::Open() {
    // Read only for the message below: XOpenDisplay(nullptr) looks up DISPLAY by itself.
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "Cannot open the X display \"%s\".\n", name != nullptr ? name : "");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<X11Session>(new X11Session(display));
}

bool X11Session::NamedIndicator(const char* name) const {
    if (m_xkbEventBase < 0) return false;
    Bool bOn = False;
    const Atom atom = XInternAtom(m_display, name, False);
    // The call fails when the keyboard has no indicator of that name, which then counts as off.
    return XkbGetNamedIndicator(m_display, atom, nullptr, &bOn, nullptr, nullptr) && bOn;
}

// An unchanged size keeps the pixmap and its drawing. A new size discards both, and the next
// drawing call makes a fresh pixmap, so the content has to be painted again.
void X11Canvas::SetSize(CSize size) {
    if (size.cx == m_size.cx && size.cy == m_size.cy) return;
    m_size = size;
    FreePixmap();
}

void X11Canvas::FillRect(const CRect& rect, COLORREF color) {
    // Xlib takes unsigned sizes, so a negative width would turn into a huge one; empty and
    // inverted rectangles stop here.
    if (!Prepare() || rect.Width() <= 0 || rect.Height() <= 0) return;
    Display* display = m_session.GetDisplay();
    XSetForeground(display, m_gc, PixelOf(color));
    XFillRectangle(display, m_pixmap, m_gc, rect.left, rect.top,
                   static_cast<unsigned>(rect.Width()), static_cast<unsigned>(rect.Height()));
    m_bDirty = true;
}

void X11Canvas::DrawText(int x, int y, const std::string& utf8, COLORREF color) {
    XftFont* primary = m_session.Fonts().Primary();
    // Prepare must succeed before m_draw is used. With a primary font present, FontFor cannot
    // return null in the loop below.
    if (!Prepare() || primary == nullptr) return;
    Display* display = m_session.GetDisplay();
    XftColor xftColor;
    const XRenderColor render = RenderColorOf(color);
    const int screen = m_session.Screen();
    if (!XftColorAllocValue(display, DefaultVisual(display, screen),
                            DefaultColormap(display, screen), &render, &xftColor)) {
        return;
    }
    // Callers give the top of the line but Xft wants the baseline: with y 20 and an ascent of 11
    // it is 31. Fallback glyphs use the primary font's baseline too, so mixed text stays level.
    const int baseline = y + primary->ascent;
    for (const auto& [codepoint, bytes] : DecodeUtf8(utf8)) {
        XftFont* font = m_session.Fonts().FontFor(codepoint);
        XftDrawStringUtf8(m_draw, &xftColor, font, x, baseline,
                          reinterpret_cast<const FcChar8*>(bytes.data()),
                          static_cast<int>(bytes.size()));
        x += Advance(font, bytes);
    }
    XftColorFree(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                 &xftColor);
    m_bDirty = true;
}

// Adds up the same advances by which DrawText moves, so the measured width is where drawing ends.
// It needs no pixmap and works before a size is set.
CSize X11Canvas::TextExtent(const std::string& utf8) {
    int width = 0;
    for (const auto& [codepoint, bytes] : DecodeUtf8(utf8)) {
        width += Advance(m_session.Fonts().FontFor(codepoint), bytes);
    }
    return {width, TextHeight()};
}

int X11Canvas::TextHeight() {
    XftFont* primary = m_session.Fonts().Primary();
    // Without a font the height is 12, the pixel size that the font patterns ask for.
    return primary != nullptr ? primary->ascent + primary->descent : 12;
}

void X11Canvas::Flush() {
    // Copies only when something was drawn since the last copy. The request may still wait in
    // Xlib's buffer; X11Window::Flush sends it on.
    if (!m_bDirty || m_pixmap == 0) return;
    XCopyArea(m_session.GetDisplay(), m_pixmap, m_window, m_gc, 0, 0,
              static_cast<unsigned>(m_size.cx), static_cast<unsigned>(m_size.cy), 0, 0);
    m_bDirty = false;
}

int X11Canvas::Advance(XftFont* font, const std::string& bytes) {
    if (font == nullptr) return 0;
    XGlyphInfo info;
    XftTextExtentsUtf8(m_session.GetDisplay(), font, reinterpret_cast<const FcChar8*>(bytes.data()),
                       static_cast<int>(bytes.size()), &info);
    // xOff is the distance to the next character's origin, not the width of the ink, so a space
    // also moves the text on.
    return info.xOff;
}

// Makes the pixmap, its GC and its Xft drawing together on first use, and returns false while the
// size is empty. A new pixmap has undefined content until it is painted.
bool X11Canvas::Prepare() {
    if (m_pixmap != 0) return true;
    if (m_size.cx <= 0 || m_size.cy <= 0) return false;
    Display* display = m_session.GetDisplay();
    const int screen = m_session.Screen();
    m_pixmap = XCreatePixmap(display, m_window, static_cast<unsigned>(m_size.cx),
                             static_cast<unsigned>(m_size.cy),
                             static_cast<unsigned>(DefaultDepth(display, screen)));
    m_gc = XCreateGC(display, m_pixmap, 0, nullptr);
    m_draw = XftDrawCreate(display, m_pixmap, DefaultVisual(display, screen),
                           DefaultColormap(display, screen));
    return true;
}

void X11Canvas::FreePixmap() {
    if (m_pixmap == 0) return;
    Display* display = m_session.GetDisplay();
    // The Xft drawing refers to the pixmap and goes before it. Zeroing m_pixmap afterwards marks
    // all three as gone, which is what Prepare and Flush test.
    XftDrawDestroy(m_draw);
    XFreeGC(display, m_gc);
    XFreePixmap(display, m_pixmap);
    m_pixmap = 0;
    m_bDirty = false;
}

bool IsDisplayOpen() { return X11Session::Get() != nullptr; }

LockKeyState GetLockKeyState() {
    // Offscreen runs have no display and no lock keys.
    X11Session* session = X11Session::Get();
    return session != nullptr ? session->LockState() : LockKeyState{};
}
