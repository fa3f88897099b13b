// Rendering-context handles, the current context and device context of the
// thread, and the closest-match rule for pixel formats.
#include "platform/gl_binding.h"

#include <algorithm>
#include <map>
#include <memory>

#include "native.h"

// An HGLRC is the address of one of these; the object owns the platform's context.
struct GlRenderContext {
    std::unique_ptr<GlContext> impl;
};

namespace {

// Every live context, so that a stale or foreign handle is refused instead of used.
std::map<HGLRC, std::unique_ptr<GlRenderContext>>& LiveContexts() {
    // The key is the address of the object its entry owns, so a handle is valid exactly as long as
    // its entry exists.
    static std::map<HGLRC, std::unique_ptr<GlRenderContext>> contexts;
    return contexts;
}

// Everything runs on the one user-interface thread.
HGLRC g_currentContext = nullptr;
// Not owned. It is dereferenced to find the window, so the device context must outlive its time as
// the current one.
CDC* g_currentDC = nullptr;

// Null when there is no device context, window or surface; the callers turn that into their own
// failure value.
GlSurface* SurfaceOf(CDC* pDC) {
    if (pDC == nullptr || pDC->GetWindow() == nullptr) return nullptr;
    return pDC->GetWindow()->GetGlSurface();
}

// Compares the handle without dereferencing it, so it can be asked about a stale one.
bool IsLive(HGLRC hrc) { return LiveContexts().count(hrc) != 0; }

// Succeeds when nothing is current. Both globals are cleared even if the platform reports a
// failure.
bool ReleaseCurrent() {
    if (g_currentContext == nullptr) return true;
    const bool bReleased = g_currentContext->impl->Release();
    g_currentContext = nullptr;
    g_currentDC = nullptr;
    return bReleased;
}

// Scores a candidate against a request: lower is closer.
long long ScorePixelFormat(const PixelFormatCandidate& candidate,
                           const PIXELFORMATDESCRIPTOR& request) {
    const bool bWantDouble = (request.dwFlags & PFD_DOUBLEBUFFER) != 0;
    const int colorDeficit = std::max(0, request.cColorBits - candidate.nColorBits);
    const int colorExcess = std::max(0, candidate.nColorBits - request.cColorBits);
    const int depthDeficit = std::max(0, request.cDepthBits - candidate.nDepthBits);
    const int depthExcess = std::max(0, candidate.nDepthBits - request.cDepthBits);
    const int alphaExtra = std::abs(candidate.nAlphaBits - request.cAlphaBits);
    const int stencilExtra = std::abs(candidate.nStencilBits - request.cStencilBits);
    // Lexicographic order: buffering, then fewer bits than asked (worse), then
    // more bits than asked, then bits nobody asked for. Each term is below 128.
    const int terms[] = {candidate.bDoubleBuffer == bWantDouble ? 0 : 1,
                         colorDeficit,
                         depthDeficit,
                         colorExcess,
                         depthExcess,
                         alphaExtra,
                         stencilExtra};
    long long score = 0;
    // Builds a number in base 128, first term highest. One missing depth bit adds 128^4 =
    // 268435456, while the four terms after it reach at most 128^4 - 1 together, so a later term
    // cannot outweigh an earlier one. Seven terms need 49 bits.
    for (const int term : terms) score = score * 128 + std::min(term, 127);
    return score;
}

}  // namespace

// Returns a position counted from 1, or 0 for an empty list. On equal scores the earlier candidate
// stays.
int ChooseClosestPixelFormat(const std::vector<PixelFormatCandidate>& candidates,
                             const PIXELFORMATDESCRIPTOR& request) {
    int best = 0;
    long long bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const long long score = ScorePixelFormat(candidates[i], request);
        if (best == 0 || score < bestScore) {
            best = static_cast<int>(i) + 1;
            bestScore = score;
        }
    }
    return best;
}

int ChoosePixelFormat(CDC* pDC, const PIXELFORMATDESCRIPTOR* pfd) {
    GlSurface* surface = SurfaceOf(pDC);
    if (surface == nullptr || pfd == nullptr) return 0;
    return surface->ChoosePixelFormat(*pfd);
}

// The descriptor must be present, but its contents are not used; the number alone selects the
// format.
bool SetPixelFormat(CDC* pDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR* pfd) {
    GlSurface* surface = SurfaceOf(pDC);
    if (surface == nullptr || pfd == nullptr || iPixelFormat <= 0) return false;
    return surface->SetPixelFormat(iPixelFormat);
}

HGLRC wglCreateContext(CDC* pDC) {
    GlSurface* surface = SurfaceOf(pDC);
    if (surface == nullptr) return nullptr;
    std::unique_ptr<GlContext> impl = surface->CreateContext();
    if (!impl) return nullptr;
    auto context = std::make_unique<GlRenderContext>();
    context->impl = std::move(impl);
    // Taken before the move, which leaves the local pointer empty. The new context is not made
    // current.
    const HGLRC handle = context.get();
    LiveContexts().emplace(handle, std::move(context));
    return handle;
}

// A null handle releases the current context, whatever pDC is. When a call fails with a handle
// given, the recorded context stays as it was.
bool wglMakeCurrent(CDC* pDC, HGLRC hrc) {
    if (hrc == nullptr) return ReleaseCurrent();
    GlSurface* surface = SurfaceOf(pDC);
    // The liveness check has to come before hrc is dereferenced below.
    if (surface == nullptr || !IsLive(hrc)) return false;
    if (!surface->MakeCurrent(*hrc->impl)) return false;
    g_currentContext = hrc;
    g_currentDC = pDC;
    return true;
}

bool wglDeleteContext(HGLRC hrc) {
    if (!IsLive(hrc)) return false;
    // Released first, so that g_currentContext does not point at a destroyed object.
    if (hrc == g_currentContext) ReleaseCurrent();
    LiveContexts().erase(hrc);
    return true;
}

HGLRC wglGetCurrentContext() { return g_currentContext; }

CDC* wglGetCurrentDC() { return g_currentDC; }

bool SwapBuffers(CDC* pDC) {
    GlSurface* surface = SurfaceOf(pDC);
    return surface != nullptr && surface->SwapBuffers();
}

// Only releases the context: it stays live, and its handle can be made current on another window.
// A context current elsewhere is left alone.
void ReleaseContextOfWindow(const CWnd* pWnd) {
    if (g_currentDC != nullptr && g_currentDC->GetWindow() == pWnd) ReleaseCurrent();
}
