// Documents, views and the single-document template.
#include "platform/document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "kestrelle/files/files.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/frame.h"
#include "platform/framework_ids.h"

// Clears the back pointer in each view that is still registered, so a view destroyed later does
// not call RemoveView on a document that is gone. DetachFromDocument leaves m_views alone, so the
// loop's iterators stay valid.
CDocument::~CDocument() {
    for (CView* view : m_views) view->DetachFromDocument();
}

// The template reuses one document object, so the old contents must go before it can stand for a
// new document. With the path empty, the next DoSave asks for a name.
bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    // Only a regular file is opened: a FIFO would block the program, a device
    // would give no document.
    struct stat info {};
    // A failed stat, as for a missing file, passes this test so that the stream below reports the
    // error.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        AfxMessageBox("Cannot open \"" + path + "\": it is not a regular file.");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AfxMessageBox("Cannot open \"" + path + "\": " + std::strerror(errno) + ".");
        return false;
    }
    // The old contents are dropped only after the file has opened, so a refused path leaves the
    // current document as it was.
    DeleteContents();
    CArchive ar(false);
    Serialize(ar);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    CArchive ar(true);
    Serialize(ar);
    std::string error;
    // The document's data is what Serialize stores: here nothing, so the file is empty.
    if (!kestrelle::files::WriteFileAtomically(path, {}, error)) {
        AfxMessageBox("Cannot save: " + error + ".");
        return false;
    }
    return true;
}

void CDocument::Serialize(CArchive&) {}
void CDocument::DeleteContents() {}

// The title is the part after the last slash: "/home/plans/a.txt" gives "a.txt", and a path
// without a slash is used whole. SetTitle also refreshes the frame captions.
void CDocument::SetPathName(const std::string& path, bool bAddToMRU) {
    m_strPathName = path;
    const auto slash = path.find_last_of('/');
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    if (bAddToMRU && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(path);
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    UpdateFrameTitles();
}

// Reaches the frames through the views, since they know their parent windows. A view that is in no
// frame is skipped.
void CDocument::UpdateFrameTitles() {
    for (CView* view : m_views) {
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle();
    }
}

// The list holds plain pointers and does not own the views. Adding a view twice has no effect, so
// UpdateAllViews calls it once.
void CDocument::AddView(CView* pView) {
    if (std::find(m_views.begin(), m_views.end(), pView) == m_views.end()) m_views.push_back(pView);
}

void CDocument::RemoveView(CView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

// Skips pSender, the view the change came from; nullptr updates them all. OnUpdate must not add or
// remove views of this document, because that would invalidate the iterators of this loop.
void CDocument::UpdateAllViews(CView* pSender) {
    for (CView* view : m_views) {
        if (view != pSender) view->OnUpdate(pSender);
    }
}

// Returns false when the user gives no file name or when OnSaveDocument fails. A document that has
// no path yet prompts even for a plain save, with its title as the proposed name.
bool CDocument::DoSave(bool bAskForName) {
    std::string path = m_strPathName;
    if (bAskForName || path.empty()) {
        if (path.empty()) path = m_strTitle;
        CWnd* owner = AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr;
        if (!AfxPromptFileName(owner, "另存为", path)) return false;
    }
    if (!OnSaveDocument(path)) return false;
    // Path and title change only after a successful write, so a failed save under a new name keeps
    // the document tied to its old file.
    SetPathName(path);
    return true;
}

// One handler serves two purposes: with pCmdUI it only reports that the command is enabled,
// without it the command runs. True means the command was handled here, even if the save was
// cancelled or failed.
bool CDocument::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    if (nID != ID_FILE_SAVE && nID != ID_FILE_SAVE_AS) return false;
    if (pCmdUI != nullptr) {
        pCmdUI->Enable(true);
    } else {
        DoSave(nID == ID_FILE_SAVE_AS);
    }
    return true;
}

// Leaves the document's list, which would otherwise keep a dangling pointer for the next
// UpdateAllViews. The pointer is null if the document went first or none was attached.
CView::~CView() {
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

// Climbs the whole parent chain, so a view nested inside other windows still finds its nearest
// frame.
CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
    }
    return nullptr;
}

void CView::DetachFromDocument() { m_pDocument = nullptr; }

void CView::OnInitialUpdate() { OnUpdate(nullptr); }

void CView::OnUpdate(CView*) { InvalidateRect(true); }

int CView::OnCreate(const CREATESTRUCT& cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The document arrives through the creation context that OpenDocumentFile passes to LoadFrame.
    // A view created without one has no document and is not registered anywhere.
    if (cs.pContext != nullptr && cs.pContext->m_pCurrentDoc != nullptr) {
        m_pDocument = cs.pContext->m_pCurrentDoc;
        m_pDocument->AddView(this);
    }
    return 0;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnDestroy() {
    // The frame must not go on naming a destroyed window as its active view. If another view is
    // active, that choice stays.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr);
    }
    CWnd::OnDestroy();
}

bool CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

bool CView::DoPreparePrinting(CPrintInfo*) {
    MessageBox("Printing is not available here.");
    return false;
}

// Passes the request to OnPreparePrinting, whose base version calls DoPreparePrinting, which shows
// a message and refuses.
void CView::OnFilePrint(bool bPreview, bool bDirect) {
    CPrintInfo info;
    info.m_bPreview = bPreview;
    info.m_bDirect = bDirect;
    OnPreparePrinting(&info);
}

bool CView::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    if (nID != ID_FILE_PRINT && nID != ID_FILE_PRINT_DIRECT && nID != ID_FILE_PRINT_PREVIEW) {
        return false;
    }
    if (pCmdUI != nullptr) {
        pCmdUI->Enable(true);
    } else {
        OnFilePrint(nID == ID_FILE_PRINT_PREVIEW, nID == ID_FILE_PRINT_DIRECT);
    }
    return true;
}

CDocTemplate::CDocTemplate(unsigned nIDResource, CRuntimeClass<CDocument> docClass,
                           CRuntimeClass<CFrameWnd> frameClass, CRuntimeClass<CView> viewClass)
    : m_nIDResource(nIDResource),
      m_templateString(LoadResourceString(nIDResource)),
      m_docClass(std::move(docClass)),
      m_frameClass(std::move(frameClass)),
      m_viewClass(std::move(viewClass)) {}

CDocTemplate::~CDocTemplate() { CloseAll(); }

// Takes one newline-separated field, counted from 0. For "Main\nDoc\nText" and index 1, the first
// newline at 4 puts start at 5, the next is at 8, and the 3 characters between them give "Doc". A
// missing field and an empty one both return false, so callers can fall back to a default.
bool CDocTemplate::ParseDocString(const std::string& templateString, DocStringIndex index,
                                  std::string& rString) {
    size_t start = 0;
    for (int field = 0; field < index; ++field) {
        const size_t newline = templateString.find('\n', start);
        if (newline == std::string::npos) {
            rString.clear();
            return false;
        }
        start = newline + 1;
    }
    const size_t end = templateString.find('\n', start);
    rString =
        templateString.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !rString.empty();
}

bool CDocTemplate::GetDocString(std::string& rString, DocStringIndex index) const {
    return ParseDocString(m_templateString, index, rString);
}

void CDocTemplate::SetDefaultTitle(CDocument& document) const {
    std::string title;
    if (!GetDocString(title, docName)) title = LoadResourceString(AFX_IDS_UNTITLED);
    document.SetTitle(title);
}

// Creates the document and frame on the first call and reuses them afterwards. An empty path means
// a new document. Returns nullptr on failure.
CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool bMakeVisible) {
    bool bCreated = false;
    if (!m_document) {
        m_document = m_docClass.m_pfnCreateObject();
        m_frame = m_frameClass.m_pfnCreateObject();
        CCreateContext context;
        context.m_pCurrentDoc = m_document.get();
        context.m_pNewViewClass = &m_viewClass;
        // The context must be filled in before this call, because views created during it take
        // their document from there.
        if (!m_frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, &context)) {
            CloseAll();
            return nullptr;
        }
        bCreated = true;
        if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == nullptr) {
            AfxGetApp()->m_pMainWnd = m_frame.get();
        }
    }
    // The default title is set before OnNewDocument, so an override of that method can still
    // replace it.
    const bool bOpened = path.empty() ? (SetDefaultTitle(*m_document), m_document->OnNewDocument())
                                      : m_document->OnOpenDocument(path);
    if (!bOpened) {
        // Only a pair made by this call is torn down; a window that was already open survives a
        // failed open.
        if (bCreated) CloseAll();
        return nullptr;
    }
    if (!path.empty()) m_document->SetPathName(path);
    // Views are updated after the document has loaded, so they first draw its new state. A reused
    // window gets a plain update instead of a second initial one.
    if (bCreated && bMakeVisible) {
        for (CView* view : m_document->GetViews()) view->OnInitialUpdate();
    } else {
        m_document->UpdateAllViews(nullptr);
    }
    return m_document.get();
}

// Does nothing when nothing is open, so the destructor and the failure paths can call it freely.
// The application's pointer is cleared before the frame dies, and the frame goes before the
// document that its views refer to.
void CDocTemplate::CloseAll() {
    if (m_frame) {
        if (AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == m_frame.get()) {
            AfxGetApp()->m_pMainWnd = nullptr;
        }
        m_frame->DestroyWindow();
        m_frame.reset();
    }
    m_document.reset();
}
