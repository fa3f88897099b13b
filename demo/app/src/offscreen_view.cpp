#include "app/offscreen_view.h"

#include <algorithm>

#include "app/kestrelle_doc.h"
#include "app/kestrelle_view.h"

COffscreenView::COffscreenView(int width, int height)
    : m_document(std::make_unique<CKestrelleDoc>()), m_view(std::make_unique<CKestrelleView>()) {
    m_document->OnNewDocument();
    CCreateContext context;
    context.m_pCurrentDoc = m_document.get();
    CREATESTRUCT cs;
    cs.bOffscreen = true;
    cs.style = WS_VISIBLE;
    cs.rect = {0, 0, std::max(width, 0), std::max(height, 0)};
    cs.pContext = &context;
    m_view->CreateEx(cs);
}

COffscreenView::~COffscreenView() { m_view->DestroyWindow(); }

bool COffscreenView::IsReady() const {
    return m_view->HasWindow() && m_view->m_hRC != nullptr &&
           wglGetCurrentContext() == m_view->m_hRC;
}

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
    return ReadFramebufferPixels(client.Width(), std::max(client.Height(), 1));
}

bool RenderModeToPng(unsigned nMode, int width, int height, const std::string& path,
                     std::string& error) {
    COffscreenView view(width, height);
    if (!view.IsReady()) {
        error = "no offscreen OpenGL context (EGL on Mesa's surfaceless platform)";
        return false;
    }
    view.SetMode(nMode);
    return WritePngFile(path, view.Capture(), error);
}
