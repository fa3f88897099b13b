/*
 * Starts the program and decides between the window and offscreen rendering. Start-up registers
 * the document template, parses the command line, then either reports and stops, renders frames to
 * files, or opens the main window and lets the message loop run. Each path that ends early returns
 * false, with the exit code left in the application object where one was chosen. Offscreen work
 * first becomes a list of jobs, so all paths can be checked before the first frame is drawn.
 */
#include "app/kestrelle_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/kestrelle_doc.h"
#include "app/kestrelle_resources.h"
#include "app/kestrelle_view.h"
#include "app/main_frame.h"
#include "app/offscreen_view.h"
#include "kestrelle/files/files.h"
#include "platform/message_loop.h"

CKestrelleApp theApp;

namespace {

const char kRegistryKey[] = "应用程序向导生成的本地应用程序";
const char kOleInitFailed[] = "Kestrelle could not initialise its start-up services.";

const CommandMapEntry<CKestrelleApp> kCommandMap[] = {
    {ID_APP_ABOUT, &CKestrelleApp::OnAppAbout, nullptr},
};

// Paths go to stdout and errors to stderr, so a script can read the list of written files. The
// flush makes each path visible as soon as its file is done, even when stdout is a pipe.
bool RenderOne(unsigned nMode, int width, int height, const std::string& path) {
    std::string error;
    if (!RenderModeToPng(nMode, width, height, path, error)) {
        std::fprintf(stderr, "kestrelle: %s\n", error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    return true;
}

std::string OutputFolder(const CKestrelleCommandLineInfo& cmdInfo) {
    return cmdInfo.m_strOutputDir.empty() ? CKestrelleCommandLineInfo::kDefaultOutputDir
                                          : cmdInfo.m_strOutputDir;
}

struct FrameJob {
    unsigned nMode;
    std::string path;
};

// The one frame of --render, or the five frames of --render-all in their folder.
std::vector<FrameJob> FrameJobs(const CKestrelleCommandLineInfo& cmdInfo) {
    // A nonzero mode means one frame, written to the given path; the output folder plays no part
    // then.
    if (cmdInfo.m_nRenderMode != 0) return {{cmdInfo.m_nRenderMode, cmdInfo.m_strOutput}};
    std::vector<FrameJob> jobs;
    for (const DemoMode& mode : kDemoModes) {
        jobs.push_back({mode.nId, OutputFolder(cmdInfo) + "/" + mode.frameFileName});
    }
    return jobs;
}

// Every output path by the rule of written files, before any frame is rendered.
bool CheckOutputs(const std::vector<FrameJob>& jobs, std::string& error) {
    // The resolved path is discarded: only the success of resolving it matters here.
    std::string target;
    for (const FrameJob& job : jobs) {
        if (!kestrelle::files::ResolveOutputPath(job.path, target, error)) return false;
    }
    return true;
}

}  // namespace

// The driver variable is set before the size check, which already creates a context. Its last
// argument, 0, keeps a value the user has set.
int RenderOffscreen(const CKestrelleCommandLineInfo& cmdInfo) {
    // Mesa's software renderer gives the same pixels on every machine.
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    const std::vector<FrameJob> jobs = FrameJobs(cmdInfo);
    std::string error;
    // The order matters: the folder is made only after the size and all paths pass, so a refused
    // request leaves no new folder behind. A single --render makes no folder.
    if (!CheckFrameSize(cmdInfo.m_nWidth, cmdInfo.m_nHeight, error) || !CheckOutputs(jobs, error) ||
        (cmdInfo.m_nRenderMode == 0 &&
         !kestrelle::files::MakeFolders(OutputFolder(cmdInfo), error))) {
        std::fprintf(stderr, "kestrelle: %s\n", error.c_str());
        return 1;
    }
    bool bAllWritten = true;
    for (const FrameJob& job : jobs) {
        // The call stands left of && so that it runs even after a failure; one bad frame does not
        // stop the rest, but the exit code becomes 1.
        bAllWritten =
            RenderOne(job.nMode, cmdInfo.m_nWidth, cmdInfo.m_nHeight, job.path) && bAllWritten;
    }
    return bAllWritten ? 0 : 1;
}

const CResourceSet& CKestrelleApp::GetResources() const { return KestrelleResources(); }

bool CKestrelleApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(kOleInitFailed);
        return false;
    }
    AfxEnableControlContainer();
    SetRegistryKey(kRegistryKey);
    LoadStdProfileSettings(4);
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, RuntimeClassOf<CKestrelleDoc>(), RuntimeClassOf<CMainFrame>(),
        RuntimeClassOf<CKestrelleView>()));
    CKestrelleCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // The combination check needs all arguments, so it follows parsing and comes before any option
    // is acted on.
    cmdInfo.Finish();
    if (!ReportCommandLine(cmdInfo)) return false;
    // Without a display, a bare start renders all the modes. An argument such as a file name turns
    // this fallback off, and start-up goes on to the window.
    if (cmdInfo.WantsRendering() || (!IsDisplayNamed() && !cmdInfo.HasArguments())) {
        m_nExitCode = RenderOffscreen(cmdInfo);
        return false;
    }
    if (!ProcessShellCommand(cmdInfo)) return false;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    if (cmdInfo.m_bShowAbout) {
        // The command is posted rather than called, because a modal box opened here would hold up
        // start-up before the message loop runs.
        MSG msg;
        msg.hwnd = m_pMainWnd;
        msg.message = MessageType::Command;
        msg.nCommand = ID_APP_ABOUT;
        PostMessage(msg);
    }
    return true;
}

// Help and command-line errors end the program before any window opens.
bool CKestrelleApp::ReportCommandLine(const CKestrelleCommandLineInfo& cmdInfo) {
    // Errors are tested before help, so a line with both exits with 2 and prints no usage text.
    if (!cmdInfo.m_strError.empty()) {
        std::fprintf(stderr, "kestrelle: %s\nTry 'kestrelle --help'.\n",
                     cmdInfo.m_strError.c_str());
        m_nExitCode = 2;
        return false;
    }
    if (cmdInfo.m_bHelp) {
        std::fputs(UsageText().c_str(), stdout);
        m_nExitCode = 0;
        return false;
    }
    return true;
}

// The application's own table is tried first; commands it does not handle go to the framework.
bool CKestrelleApp::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCommandMap(*this, kCommandMap, nID, pCmdUI) || CWinApp::OnCmdMsg(nID, pCmdUI);
}

void CKestrelleApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
