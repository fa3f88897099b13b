// The document/view framework of the layer: application, document template,
// frame with menu bar, accelerators and status bar, document, view, dialogs,
// command-line parsing and settings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework_ids.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/window.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;
class CMenuBar;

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
    bool IsLoading() const { return !m_bStoring; }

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

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path, bool bAddToMRU = true);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

  private:
    friend class CDocTemplate;
    bool DoSave(bool bAskForName);
    void UpdateFrameTitles();

    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CView*> m_views;
    CDocTemplate* m_pDocTemplate = nullptr;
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

// A status bar: a stretching message pane followed by fixed indicator panes
// (caps, num and scroll lock) that show their text while the key's lock is on.
class CStatusBar : public CWnd {
  public:
    ~CStatusBar() override;
    bool Create(CWnd* pParentWnd, unsigned dwStyle, unsigned nID);
    bool SetIndicators(const unsigned* lpIDArray, int nIDCount);
    void SetPaneText(int nIndex, const std::string& text);
    std::string GetPaneText(int nIndex) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    unsigned GetItemID(int nIndex) const;
    // The height the bar wants in its frame.
    int CalcHeight();
    // Whether an indicator pane shows its text now (the key's lock is on).
    bool IsIndicatorOn(int nIndex) const;

  protected:
    void OnPaint() override;
    void OnLockKeysChanged() override;

  private:
    struct Pane {
        unsigned nID = 0;
        std::string text;
    };
    std::vector<Pane> m_panes;
    CFrameWnd* m_pFrame = nullptr;
};

// A frame window: menu bar at the top, control bars (the status bar) at the
// bottom, the view in between; accelerators, and command routing to the view,
// the document, the frame and the application.
class CFrameWnd : public CWnd {
  public:
    using FrameworkBase = CFrameWnd;

    CFrameWnd();
    ~CFrameWnd() override;

    virtual const char* GetRuntimeClassName() const = 0;
    // Creates the frame with menu, accelerators and title of resource nIDResource.
    bool LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CCreateContext* pContext);
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pView) { m_pActiveView = pView; }
    CDocument* GetActiveDocument() const;
    void RecalcLayout();
    void RegisterControlBar(CStatusBar* pBar);
    void UnregisterControlBar(CStatusBar* pBar);
    // Title from the document's title and the application title.
    void OnUpdateFrameTitle();

    const MenuResource& GetMenu() const { return m_menu; }
    CMenuBar* GetMenuBar() const { return m_menuBar.get(); }
    // Asks the command targets whether command nID may be chosen now.
    bool IsCommandEnabled(unsigned nID);

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;
    bool PreTranslateMessage(const MSG& msg) override;

  protected:
    int OnCreate(const CREATESTRUCT& cs) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnPaint() override;

  private:
    std::unique_ptr<CView> m_view;
    CView* m_pActiveView = nullptr;
    std::unique_ptr<CMenuBar> m_menuBar;
    std::vector<CStatusBar*> m_controlBars;
    MenuResource m_menu;
    std::vector<ACCEL> m_accelerators;
    std::string m_strBaseTitle;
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

    unsigned GetResourceID() const { return m_nIDResource; }
    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }
    const CRuntimeClass<CDocument>& GetDocClass() const { return m_docClass; }
    const CRuntimeClass<CFrameWnd>& GetFrameClass() const { return m_frameClass; }
    const CRuntimeClass<CView>& GetViewClass() const { return m_viewClass; }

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

// The parsed command line.
class CCommandLineInfo {
  public:
    enum { FileNew, FileOpen, FilePrint, FileNothing };

    virtual ~CCommandLineInfo() = default;
    // One argument: bFlag when it began with "-" (the dashes removed), bLast for
    // the final one. Plain words are file names; an unknown flag is an error.
    virtual void ParseParam(const std::string& param, bool bFlag, bool bLast);

    int m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strError;  // empty when the command line was understood
};

class CWinApp : public CCmdTarget {
  public:
    CWinApp();
    ~CWinApp() override;

    virtual bool InitInstance();
    // The message loop; returns the exit code.
    virtual int Run();
    virtual int ExitInstance();
    virtual const CResourceSet& GetResources() const = 0;

    // Start-up steps of the framework.
    bool InitCommonControls();
    bool AfxOleInit();
    void AfxEnableControlContainer();
    void SetRegistryKey(const std::string& key);
    void LoadStdProfileSettings(int nMaxMRU);
    void SaveStdProfileSettings();
    void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    // The arguments the program was started with (the program name first).
    void SetCommandLine(int argc, const char* const* argv);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    bool ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    const std::string& GetAppName() const { return m_strAppName; }
    const std::string& GetRegistryKey() const { return m_strRegistryKey; }
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    void AddToRecentFileList(const std::string& path);
    CDocTemplate* GetDocTemplate() const { return m_docTemplate.get(); }
    int GetExitCode() const { return m_nExitCode; }
    void SetExitCode(int nExitCode) { m_nExitCode = nExitCode; }

    // Standard handlers: new, open (a file-name prompt), print setup, exit.
    void OnFileNew();
    void OnFileOpen();
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    CWnd* m_pMainWnd = nullptr;

  protected:
    int m_nExitCode = 0;

  private:
    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CDocTemplate> m_docTemplate;
    std::vector<std::string> m_args;
};

CWinApp* AfxGetApp();
// Runs the program: InitInstance, then the message loop when it succeeded,
// then ExitInstance. Returns the exit code.
int AfxWinMain(CWinApp& app, int argc, const char* const* argv);
// A message box owned by the main window (or none); see CWnd::MessageBox.
int AfxMessageBox(const std::string& text, unsigned nType = MB_OK);

// A top-level window shown modally over its owner, with push buttons. A click
// on a button, Enter (the default button) or Escape (cancel) ends it; keys act
// on release, so that no key stays held for the window below.
class CModalWnd : public CWnd {
  public:
    // Creates the window, lays it out, centres it over pOwner and runs until
    // EndModal. With no display it returns IDCANCEL at once.
    int RunModal(CWnd* pOwner, const std::string& caption);
    void EndModal(int nResult);

  protected:
    struct Button {
        CRect rect;
        unsigned nID = 0;
        std::string text;
        bool bDefault = false;
    };
    // Places the controls; returns the client size wanted.
    virtual CSize Layout(CDC& dc) = 0;
    void DrawButtons(CDC& dc);

    void OnLButtonDown(CPoint pt) override;
    void OnLButtonUp(CPoint pt) override;
    void OnKeyDown(unsigned nKey, unsigned nModifiers) override;
    void OnKeyUp(unsigned nKey, unsigned nModifiers) override;
    void OnClose() override;
    void OnCommand(unsigned nID) override;

    std::vector<Button> m_buttons;

  private:
    int ButtonAt(CPoint pt) const;

    int m_nResult = IDCANCEL;
    bool m_bDone = false;
    int m_nPressed = -1;
    unsigned m_nKeyDown = 0;
};

// A modal dialog from a dialog template, laid out from its dialog units.
class CDialog : public CModalWnd {
  public:
    explicit CDialog(unsigned nIDTemplate, CWnd* pParentWnd = nullptr);
    // Shows the dialog and returns IDOK or IDCANCEL once it is closed.
    virtual int DoModal();
    void EndDialog(int nResult) { EndModal(nResult); }
    unsigned GetTemplateID() const { return m_nIDTemplate; }
    // The pixel rectangle of a dialog-unit rectangle for the dialog font's
    // average character width (baseUnits.cx) and height (baseUnits.cy).
    static CRect MapDialogRect(int x, int y, int cx, int cy, CSize baseUnits);
    static CSize BaseUnits(CDC& dc);

  protected:
    CSize Layout(CDC& dc) override;
    void OnPaint() override;

  private:
    const DialogTemplate* Template() const;
    static void DrawIcon(CDC& dc, int x, int y, unsigned nIconID);

    unsigned m_nIDTemplate;
    CWnd* m_pParentWnd;
    CSize m_baseUnits;
};

// A small modal prompt for a file name; false when cancelled (or no display).
bool AfxPromptFileName(CWnd* pParent, const std::string& title, std::string& path);
