// The application family: the command line, the application object with its
// start-up steps and message loop, and the program's entry point.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/document.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/window.h"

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
    void AddToRecentFileList(const std::string& path);
    void SetExitCode(int nExitCode) { m_nExitCode = nExitCode; }

    // Standard handlers: new, open (a file-name prompt), print setup, exit.
    void OnFileNew();
    void OnFileOpen();
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    CWnd* m_pMainWnd = nullptr;

  protected:
    int m_nExitCode = 0;

  private:
    void NoteSettingsNotSaved(const std::string& reason) const;

    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    // The list as it was read, so that an unchanged list is not written back.
    std::vector<std::string> m_loadedRecentFiles;
    std::unique_ptr<CDocTemplate> m_docTemplate;
    std::vector<std::string> m_args;
};

CWinApp* AfxGetApp();
// Whether an X display is named in the environment (DISPLAY is set).
bool IsDisplayNamed();
// Runs the program: InitInstance, then the message loop when it succeeded,
// then ExitInstance. Returns the exit code.
int AfxWinMain(CWinApp& app, int argc, const char* const* argv);
// A message box owned by the main window (or none); see CWnd::MessageBox.
int AfxMessageBox(const std::string& text, unsigned nType = MB_OK);
