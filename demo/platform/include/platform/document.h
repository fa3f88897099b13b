// The document/view family: classes made by name, the document and its archive,
// the view, and the document template that owns one document and its frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

// A class the framework creates by name: its runtime class name and a factory.
template <class Base>
struct CRuntimeClass {
    const char* m_lpszClassName = nullptr;
    std::function<std::unique_ptr<Base>()> m_pfnCreateObject;
};

template <class T>
CRuntimeClass<typename T::FrameworkBase> RuntimeClassOf() {
    return {T::kRuntimeClassName, [] { return std::make_unique<T>(); }};
}

// What a frame's creation needs to make its view and attach it to the document.
struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    CRuntimeClass<CView>* m_pNewViewClass = nullptr;
};

// A stream handed to a document's Serialize: storing (saving) or loading.
class CArchive {
  public:
    explicit CArchive(bool bStoring) : m_bStoring(bStoring) {}
    bool IsStoring() const { return m_bStoring; }

  private:
    bool m_bStoring;
};

class CDocument : public CCmdTarget {
  public:
    using FrameworkBase = CDocument;

    ~CDocument() override;

    virtual const char* GetRuntimeClassName() const = 0;
    // Resets the document to empty; the default empties it and clears the path.
    virtual bool OnNewDocument();
    // Reads path through Serialize; a file that cannot be opened gets a message
    // box and changes nothing.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes path through Serialize, whole or not at all; a file that cannot be
    // written gets a message box.
    virtual bool OnSaveDocument(const std::string& path);
    virtual void Serialize(CArchive& ar);
    virtual void DeleteContents();

    void SetPathName(const std::string& path, bool bAddToMRU = true);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title);

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender);

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

  private:
    friend class CDocTemplate;
    bool DoSave(bool bAskForName);
    void UpdateFrameTitles();

    std::string m_strPathName;
    std::string m_strTitle;
    std::vector<CView*> m_views;
};

// Print job data; printing is not available in this layer.
struct CPrintInfo {
    bool m_bPreview = false;
    bool m_bDirect = false;
};

class CView : public CWnd {
  public:
    using FrameworkBase = CView;

    ~CView() override;

    virtual const char* GetRuntimeClassName() const = 0;
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // Called once the view is created and attached to its document.
    virtual void OnInitialUpdate();
    // The document changed; the default repaints the whole view.
    virtual void OnUpdate(CView* pSender);

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;
    // The document is going away before the view.
    void DetachFromDocument();

  protected:
    virtual void OnDraw(CDC* pDC) = 0;
    // Printing: the default preparation is the print dialog, which tells the
    // user that printing is not available here and cancels.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    bool DoPreparePrinting(CPrintInfo* pInfo);

    int OnCreate(const CREATESTRUCT& cs) override;
    void OnPaint() override;
    void OnDestroy() override;

  private:
    void OnFilePrint(bool bPreview, bool bDirect);

    CDocument* m_pDocument = nullptr;
};

// The document template: resource id, the three classes, and the template
// string's fields. It owns its one document and frame.
class CDocTemplate : public CCmdTarget {
  public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CDocTemplate(unsigned nIDResource, CRuntimeClass<CDocument> docClass,
                 CRuntimeClass<CFrameWnd> frameClass, CRuntimeClass<CView> viewClass);
    ~CDocTemplate() override;

    // Field index of the template string ("\n"-separated); false when it is absent.
    bool GetDocString(std::string& rString, DocStringIndex index) const;
    static bool ParseDocString(const std::string& templateString, DocStringIndex index,
                               std::string& rString);

    CDocument* GetDocument() const { return m_document.get(); }

    // Single-document behaviour: the first call creates document, frame and
    // view; later calls re-initialise or reload the one document. With an
    // empty path: a new document. Returns the document, or null on failure.
    CDocument* OpenDocumentFile(const std::string& path, bool bMakeVisible = true);
    // Destroys the frame (and view) and the document.
    void CloseAll();

  private:
    void SetDefaultTitle(CDocument& document) const;

    unsigned m_nIDResource;
    std::string m_templateString;
    CRuntimeClass<CDocument> m_docClass;
    CRuntimeClass<CFrameWnd> m_frameClass;
    CRuntimeClass<CView> m_viewClass;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
};

using CSingleDocTemplate = CDocTemplate;
