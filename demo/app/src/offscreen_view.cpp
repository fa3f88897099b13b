/*
 * Runs the demonstration view without a frame: the constructor pairs a new document with a view
 * created offscreen, and the destructor destroys the view's window. Mode changes, repaints,
 * resizes and captures first make the view's GL context current and then go through the view. Two
 * free functions build on this: one tests a frame size against the limits of a live context, the
 * other renders one mode into a PNG. The constructor reports no failure, so IsReady has to be
 * asked before the object is used.
 */
#include "app/offscreen_view.h"

#include <algorithm>

#include "app/kestrelle_doc.h"
#include "app/kestrelle_view.h"

namespace {

const char kNoOffscreenContext[] =
    "no offscreen OpenGL context (EGL on Mesa's surfaceless platform)";

}  // namespace

COffscreenView::COffscreenView(int width, int height)
    : m_document(std::make_unique<CKestrelleDoc>()), m_view(std::make_unique<CKestrelleView>()) {
    m_document->OnNewDocument();
    CCreateContext context;
    context.m_pCurrentDoc = m_document.get();
    CREATESTRUCT cs;
    cs.bOffscreen = true;
    cs.style = WS_VISIBLE;
    // Negative sizes are clamped to 0, so the rectangle is never inverted.
    cs.rect = {0, 0, std::max(width, 0), std::max(height, 0)};
    cs.pContext = &context;
    m_view->CreateEx(cs);
}

COffscreenView::~COffscreenView() { m_view->DestroyWindow(); }

// Readiness also requires this view's context to be the current one, so a view whose context was
// displaced by another reports false until MakeCurrent runs.
bool COffscreenView::IsReady() const {
    return m_view->HasWindow() && m_view->m_hRC != nullptr &&
           wglGetCurrentContext() == m_view->m_hRC;
}

// GL calls act on whichever context is current, so the other methods call this before they touch
// GL. Without a context it does nothing.
void COffscreenView::MakeCurrent() {
    if (m_view->m_hRC != nullptr && wglGetCurrentContext() != m_view->m_hRC) {
        wglMakeCurrent(m_view->m_pDC.get(), m_view->m_hRC);
    }
}

std::string COffscreenView::GetRenderer() {
    MakeCurrent();
    return GetGlRendererName();
}

void COffscreenView::SetMode(unsigned nMode) {
    MakeCurrent();
    // A demonstration id is sent as a command with a null CCmdUI, which asks for the handler to
    // run. Any other value has no entry in the mode table, so it is stored directly and repainted
    // here.
    if (IsModeId(nMode)) {
        m_view->OnCmdMsg(nMode, nullptr);
    } else {
        m_view->m_nMode = nMode;
        Redraw();
    }
}

void COffscreenView::Redraw() {
    MakeCurrent();
    m_view->InvalidateRect(true);
    m_view->UpdateWindow();
}

void COffscreenView::Resize(int width, int height) {
    MakeCurrent();
    m_view->MoveWindow({0, 0, std::max(width, 0), std::max(height, 0)});
}

CRgbImage COffscreenView::Capture() {
    MakeCurrent();
    const CRect client = m_view->GetClientRect();
    // Only the height is raised to 1: a 200x0 client area is read as 200x1.
    return ReadFramebufferPixels(client.Width(), std::max(client.Height(), 1));
}

std::string FrameSizeProblem(int width, int height, const CFrameLimits& limits) {
    const std::string frame =
        "a " + std::to_string(width) + "x" + std::to_string(height) + " frame is too large: ";
    const int renderbuffer = limits.nMaxRenderbufferSize;
    // A limit of 0 or less skips its comparison.
    if (renderbuffer > 0 && (width > renderbuffer || height > renderbuffer)) {
        return frame + "this OpenGL draws at most " + std::to_string(renderbuffer) +
               " pixels a side";
    }
    if ((limits.nMaxViewportWidth > 0 && width > limits.nMaxViewportWidth) ||
        (limits.nMaxViewportHeight > 0 && height > limits.nMaxViewportHeight)) {
        return frame + "this OpenGL's viewport is at most " +
               std::to_string(limits.nMaxViewportWidth) + "x" +
               std::to_string(limits.nMaxViewportHeight) + " pixels";
    }
    // Widening before the multiplication avoids int overflow: 40000x40000x3 is 4800000000 bytes,
    // which 32 bits cannot hold. The shift by 20 below then reports 4577 MiB, rounded down.
    const unsigned long long bytes =
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 3;
    if (bytes > kMaxFrameBytes) {
        return frame + "its pixels would take " + std::to_string(bytes >> 20) +
               " MiB, more than the " + std::to_string(kMaxFrameBytes >> 20) + " MiB limit";
    }
    return {};
}

bool CheckFrameSize(int width, int height, std::string& error) {
    // A 1x1 view is enough to get a current context whose limits can be read, without creating one
    // of the requested size.
    COffscreenView probe(1, 1);
    if (!probe.IsReady()) {
        error = kNoOffscreenContext;
        return false;
    }
    error = FrameSizeProblem(width, height, GetGlFrameLimits());
    return error.empty();
}

bool RenderModeToPng(unsigned nMode, int width, int height, const std::string& path,
                     std::string& error) {
    // The output is checked and opened first: a path that cannot be written
    // costs no rendering.
    kestrelle::files::OutputFile file;
    if (!file.Open(path, error)) return false;
    COffscreenView view(width, height);
    if (!view.IsReady()) {
        error = kNoOffscreenContext;
        return false;
    }
    view.SetMode(nMode);
    if (!WritePng(file, view.Capture(), error)) {
        error = "cannot write '" + path + "': " + error;
        return false;
    }
    // Commit comes last, so both failure returns above leave the output uncommitted.
    return file.Commit(error);
}
