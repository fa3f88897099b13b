// Test support: a private Xvfb server, the program under test, and queries of
// the windows on the display (through Xlib; input goes through xdotool).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/frame_image.h"

struct WindowInfo {
    unsigned long id = 0;
    int x = 0;  // relative to the parent
    int y = 0;
    int width = 0;
    int height = 0;
    bool bViewable = false;
    bool bOverrideRedirect = false;
};

// Starts "Xvfb -displayfd" (so no display number is guessed and no lock file
// is left) and stops it with SIGTERM, waiting for it to exit.
class CXvfbServer {
  public:
    CXvfbServer();
    ~CXvfbServer();
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    bool IsRunning() const { return !m_displayName.empty(); }
    const std::string& DisplayName() const { return m_displayName; }
    const std::string& Error() const { return m_error; }

  private:
    pid_t m_pid = -1;
    std::string m_displayName;
    std::string m_error;
};

// A child process with extra environment variables, its output in files.
class CChildProcess {
  public:
    CChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& stdoutPath, const std::string& stderrPath);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool IsRunning();
    // Waits up to timeoutMs for the exit; returns the exit code, or -1 on
    // timeout or a signal.
    int WaitForExit(int timeoutMs);
    pid_t Pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_bExited = false;
};

// Runs a command to completion with DISPLAY set; returns its exit code.
int RunWithDisplay(const std::string& displayName, const std::string& command);

class CDisplayQuery {
  public:
    explicit CDisplayQuery(const std::string& displayName);
    ~CDisplayQuery();
    CDisplayQuery(const CDisplayQuery&) = delete;
    CDisplayQuery& operator=(const CDisplayQuery&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // Top-level windows (children of the root), bottom to top.
    std::vector<WindowInfo> TopLevelWindows();
    std::vector<WindowInfo> Children(unsigned long window);
    WindowInfo Info(unsigned long window);
    // The UTF-8 title (_NET_WM_NAME).
    std::string Title(unsigned long window);
    // Sends WM_DELETE_WINDOW, as a window manager does when the user closes it.
    void RequestClose(unsigned long window);
    CRgbImage Capture(unsigned long window);

  private:
    struct _XDisplay* m_display = nullptr;
    std::string m_displayName;
};

// Waits (polling) up to timeoutMs for the predicate to hold.
template <class Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs);

void SleepMs(int ms);
long long NowMs();

template <class Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        if (predicate()) return true;
        if (NowMs() > deadline) return false;
        SleepMs(50);
    }
}
