#include "app/kestrelle_view.h"

#include <GL/gl.h>

#include "app/kestrelle_doc.h"
#include "drawing/renderer.h"

namespace {

// Double-buffered RGBA for a window, 24 colour bits, 32 depth bits.
const PIXELFORMATDESCRIPTOR kPixelFormat = [] {
    PIXELFORMATDESCRIPTOR pfd;
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}();

}  // namespace

CKestrelleDoc* CKestrelleView::GetDocument() const {
    return dynamic_cast<CKestrelleDoc*>(CView::GetDocument());
}

// The five mode commands: choosing one shows its scene; the current one is greyed.
bool CKestrelleView::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    if (!IsModeId(nID)) return CView::OnCmdMsg(nID, pCmdUI);
    if (pCmdUI != nullptr) {
        pCmdUI->Enable(nID != m_nMode);
    } else {
        ShowMode(nID);
    }
    return true;
}

bool CKestrelleView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

// A failed OpenGL set-up leaves the window without a rendering context; its
// repaints then draw nothing.
int CKestrelleView::OnCreate(const CREATESTRUCT& cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    InitializeOpenGL();
    return 0;
}

bool CKestrelleView::InitializeOpenGL() {
    m_pDC = std::make_unique<CClientDC>(this);
    if (!SetupPixelFormat()) return false;
    m_hRC = wglCreateContext(m_pDC.get());
    if (m_hRC == nullptr) return false;
    if (!wglMakeCurrent(m_pDC.get(), m_hRC)) return false;
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    return true;
}

bool CKestrelleView::SetupPixelFormat() {
    const int nPixelFormat = ChoosePixelFormat(m_pDC.get(), &kPixelFormat);
    if (nPixelFormat == 0) {
        MessageBox("ChoosePixelFormat failed");
        return false;
    }
    if (!SetPixelFormat(m_pDC.get(), nPixelFormat, &kPixelFormat)) {
        MessageBox("SetPixelFormat failed");
        return false;
    }
    return true;
}

void CKestrelleView::OnSize(unsigned nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    m_nWidth = cx;
    m_nHeight = cy == 0 ? 1 : cy;
    glViewport(50, 0, m_nWidth, m_nHeight);
}

// The frame stays on screen until the next one replaces it.
bool CKestrelleView::OnEraseBkgnd(CDC*) { return true; }

void CKestrelleView::OnDestroy() {
    CView::OnDestroy();
    m_hRC = wglGetCurrentContext();
    if (!wglMakeCurrent(nullptr, nullptr)) MessageBox("Could not make RC non-current");
    if (m_hRC != nullptr) {
        if (!wglDeleteContext(m_hRC)) MessageBox("Could not delete RC");
        // The handle is gone with its context; nothing may use it again.
        m_hRC = nullptr;
    }
    m_pDC.reset();
}

void CKestrelleView::OnDraw(CDC*) {
    if (GetDocument() != nullptr) RenderScene();
}

void CKestrelleView::RenderScene() {
    RenderFrame(m_nMode);
    SwapBuffers(wglGetCurrentDC());
}

bool CKestrelleView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CKestrelleView::ShowMode(unsigned nMode) {
    m_nMode = nMode;
    InvalidateRect(true);
    UpdateWindow();
}
