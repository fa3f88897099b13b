// The application: start-up, the about box and offscreen rendering from the
// command line.
#pragma once

#include "app/command_line.h"
#include "platform/framework.h"

class CKestrelleApp : public CWinApp {
  public:
    CKestrelleApp() = default;

    bool InitInstance() override;
    const CResourceSet& GetResources() const override;
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    void OnAppAbout();

  private:
    bool ReportCommandLine(const CKestrelleCommandLineInfo& cmdInfo);
};

// The about box, dialog 100.
class CAboutDlg : public CDialog {
  public:
    CAboutDlg();
};

// Renders the modes the options ask for (all five with no options) offscreen to
// PNG files, printing each path. Returns the exit code.
int RenderOffscreen(const CKestrelleCommandLineInfo& cmdInfo);

extern CKestrelleApp theApp;
