// The OpenGL view: owns the rendering context of its window, holds the current
// demonstration mode and repaints it through RenderScene.
#pragma once

#include <memory>

#include "app/resource.h"
#include "platform/framework.h"
#include "platform/gl_binding.h"

class CKestrelleDoc;

class CKestrelleView : public CView {
  public:
    static constexpr const char* kRuntimeClassName = "CKestrelleView";

    CKestrelleView() = default;
    const char* GetRuntimeClassName() const override { return kRuntimeClassName; }
    CKestrelleDoc* GetDocument() const;

    // Clears, draws the current mode's scene, flushes and presents the frame.
    void RenderScene();

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    HGLRC m_hRC = nullptr;
    std::unique_ptr<CClientDC> m_pDC;
    int m_nWidth = 0;
    int m_nHeight = 0;
    unsigned m_nMode = ID_LINE_INTERSECT;

  protected:
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(const CREATESTRUCT& cs) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    bool OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    void OnDraw(CDC* pDC) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;

  private:
    bool InitializeOpenGL();
    bool SetupPixelFormat();
    void ShowMode(unsigned nMode);
};
