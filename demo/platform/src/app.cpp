// The application object, its start-up steps, command line and settings.
#include "platform/app.h"

#include <cstdio>
#include <cstdlib>

#include "native.h"
#include "platform/dialogs.h"
#include "platform/frame.h"
#include "platform/framework_ids.h"
#include "platform/message_loop.h"

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

bool IsDisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp() {
    m_docTemplate.reset();
    if (g_pApp == this) g_pApp = nullptr;
}

bool CWinApp::InitInstance() {
    m_strAppName = LoadResourceString(AFX_IDS_APP_TITLE);
    return true;
}

int CWinApp::Run() {
    MSG msg;
    while (GetMessage(msg)) DispatchMessage(msg);
    m_nExitCode = GetQuitExitCode();
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    if (m_docTemplate) m_docTemplate->CloseAll();
    return m_nExitCode;
}

// The layer needs no common-controls, OLE or control-container set-up; the
// steps stay so that start-up keeps its order, and they succeed.
bool CWinApp::InitCommonControls() { return true; }
bool CWinApp::AfxOleInit() { return true; }
void CWinApp::AfxEnableControlContainer() {}

void CWinApp::SetRegistryKey(const std::string& key) { m_strRegistryKey = key; }

void CWinApp::LoadStdProfileSettings(int nMaxMRU) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(nMaxMRU);
    CSettingsFile settings;
    std::string error;
    // A file that cannot be used gives the defaults; it is dealt with only if
    // the list changes and has to be saved.
    settings.Load(CSettingsFile::DefaultPath(m_strRegistryKey, m_strAppName), error);
    m_pRecentFileList->ReadList(settings);
    m_loadedRecentFiles = m_pRecentFileList->GetFiles();
}

// Only a changed list is written. The file is read again first so that its other
// settings stay; one that cannot be understood is kept aside, one that cannot be
// read (a FIFO, a device, too large, no permission) is left alone and not replaced.
void CWinApp::SaveStdProfileSettings() {
    if (!m_pRecentFileList || m_pRecentFileList->GetFiles() == m_loadedRecentFiles) return;
    const std::string path = CSettingsFile::DefaultPath(m_strRegistryKey, m_strAppName);
    CSettingsFile settings;
    std::string error;
    switch (settings.Load(path, error)) {
        case CSettingsFile::LoadStatus::Loaded:
        case CSettingsFile::LoadStatus::Missing:
            break;
        case CSettingsFile::LoadStatus::Unparsable: {
            const std::string aside = CSettingsFile::MoveAside(path, error);
            if (aside.empty()) {
                NoteSettingsNotSaved(error);
                return;
            }
            std::fprintf(stderr, "%s: %s; it is kept as '%s'\n", m_strAppName.c_str(),
                         error.c_str(), aside.c_str());
            break;
        }
        case CSettingsFile::LoadStatus::Unreadable:
            NoteSettingsNotSaved(error);
            return;
    }
    m_pRecentFileList->WriteList(settings);
    // A folder that cannot be written costs the list, not the program.
    if (!settings.Save(path, error)) NoteSettingsNotSaved(error);
}

void CWinApp::NoteSettingsNotSaved(const std::string& reason) const {
    std::fprintf(stderr, "%s: settings not saved: %s\n", m_strAppName.c_str(), reason.c_str());
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate) {
    m_docTemplate = std::move(pTemplate);
}

void CWinApp::SetCommandLine(int argc, const char* const* argv) {
    m_args.assign(argv, argv + argc);
}

// Options begin with "-" (never "/", which begins paths here).
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (size_t i = 1; i < m_args.size(); ++i) {
        const std::string& arg = m_args[i];
        const bool bFlag = arg.size() > 1 && arg[0] == '-';
        rCmdInfo.ParseParam(arg, bFlag, i + 1 == m_args.size());
    }
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            OnFileNew();
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return m_docTemplate &&
                   m_docTemplate->OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        case CCommandLineInfo::FilePrint:
            return false;
        default:
            return true;
    }
}

void CWinApp::OnFileNew() {
    if (m_docTemplate) m_docTemplate->OpenDocumentFile(std::string());
}

void CWinApp::OnFileOpen() {
    std::string path;
    if (!AfxPromptFileName(m_pMainWnd, "打开", path)) return;
    if (m_docTemplate) m_docTemplate->OpenDocumentFile(path);
}

bool CWinApp::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    if (nID != ID_FILE_NEW && nID != ID_FILE_OPEN && nID != ID_FILE_PRINT_SETUP &&
        nID != ID_APP_EXIT) {
        return false;
    }
    if (pCmdUI != nullptr) {
        pCmdUI->Enable(true);
        return true;
    }
    switch (nID) {
        case ID_FILE_NEW:
            OnFileNew();
            break;
        case ID_FILE_OPEN:
            OnFileOpen();
            break;
        case ID_FILE_PRINT_SETUP:
            AfxMessageBox("Printing is not available here.");
            break;
        default:
            if (m_pMainWnd != nullptr) m_pMainWnd->DestroyWindow();
            break;
    }
    return true;
}

void CCommandLineInfo::ParseParam(const std::string& param, bool bFlag, bool) {
    if (!m_strError.empty()) return;
    if (bFlag) {
        m_strError = "unknown option '" + param + "'";
    } else if (m_nShellCommand == FileOpen) {
        m_strError = "more than one file name ('" + m_strFileName + "', '" + param + "')";
    } else {
        m_nShellCommand = FileOpen;
        m_strFileName = param;
    }
}

int AfxWinMain(CWinApp& app, int argc, const char* const* argv) {
    // Ending at start-up is a failure unless InitInstance says otherwise.
    app.SetExitCode(1);
    app.SetCommandLine(argc, argv);
    if (!app.InitInstance()) return app.ExitInstance();
    return app.Run();
}

int AfxMessageBox(const std::string& text, unsigned nType) {
    CWnd* owner = AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr;
    return ShowMessageBox(owner, text, std::string(), nType);
}
