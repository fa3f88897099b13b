/*
 * Runs an X server and the programs under test as child processes, and asks the display about its
 * windows over an Xlib connection. The server's constructor blocks until Xvfb has reported its
 * display number, from which the name for the other helpers is made. Children are followed by pid,
 * and the exit status is kept once waitpid has collected it. Destructors end what the constructors
 * started, so a server has to outlive the queries connected to it.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "x_screen.h"

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The steady clock does not jump when the system time is set, so deadlines hold; only differences
// of these values mean anything.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CXvfbServer::CXvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "pipe failed";
        return;
    }
    // If fork fails, m_pid is -1 and the parent's path is taken: with no writer left the read
    // meets end of file, and m_error is set.
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        // With -displayfd the server picks a free display number itself and writes it, with a
        // newline, to the inherited pipe end once it is ready.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must give up its write end. Otherwise a server that dies early would cause no end
    // of file, and the loop would wait out its 20 seconds.
    close(fds[1]);
    std::string number;
    pollfd descriptor{fds[0], POLLIN, 0};
    const long long deadline = NowMs() + 20000;
    while (NowMs() < deadline && poll(&descriptor, 1, 200) >= 0) {
        char c = 0;
        if ((descriptor.revents & (POLLIN | POLLHUP)) == 0) continue;
        // Collects digits up to the newline: '9', '9', '\n' give the display name ":99". End of
        // file stops the loop too.
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        m_error = "Xvfb did not start (is the xvfb package installed? scripts/test.sh installs it)";
        return;
    }
    m_displayName = ":" + number;
}

CXvfbServer::~CXvfbServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Waits for the server to end, so it does not stay behind as a zombie.
    waitpid(m_pid, &status, 0);
}

CChildProcess::CChildProcess(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment,
                             const std::string& stdoutPath, const std::string& stderrPath) {
    m_pid = fork();
    if (m_pid != 0) return;
    // putenv keeps the pointer it is given, hence the copy. It needs no freeing, as execv replaces
    // the child's memory.
    for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(strdup(arg.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path to the program. If it fails, the child
    // leaves with 127, as a shell does for a command not found.
    execv(args[0], args.data());
    _exit(127);
}

CChildProcess::~CChildProcess() {
    if (m_pid > 0 && IsRunning()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
}

bool CChildProcess::IsRunning() {
    // Once collected, the pid may belong to another process, so it is not waited for again.
    if (m_bExited || m_pid <= 0) return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_bExited = true;
    return !m_bExited;
}

// Returns -1 both when the time runs out, with the child left running, and when a signal ended it.
int CChildProcess::WaitForExit(int timeoutMs) {
    if (!WaitUntil([this] { return !IsRunning(); }, timeoutMs)) return -1;
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

int RunWithDisplay(const std::string& displayName, const std::string& command) {
    const std::string line = "DISPLAY=" + displayName + " " + command + " >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CDisplayQuery::CDisplayQuery(const std::string& displayName)
    : m_display(XOpenDisplay(displayName.c_str())), m_displayName(displayName) {}

CDisplayQuery::~CDisplayQuery() {
    if (m_display != nullptr) XCloseDisplay(m_display);
}

WindowInfo CDisplayQuery::Info(unsigned long window) {
    WindowInfo info;
    info.id = window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, window, &attributes)) {
        info.x = attributes.x;
        info.y = attributes.y;
        info.width = attributes.width;
        info.height = attributes.height;
        info.bViewable = attributes.map_state == IsViewable;
        info.bOverrideRedirect = attributes.override_redirect != 0;
    }
    return info;
}

std::vector<WindowInfo> CDisplayQuery::Children(unsigned long window) {
    std::vector<WindowInfo> result;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Lets the server handle all earlier requests of this connection before the tree is read.
    XSync(m_display, False);
    if (XQueryTree(m_display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) result.push_back(Info(children[i]));
        if (children != nullptr) XFree(children);
    }
    return result;
}

std::vector<WindowInfo> CDisplayQuery::TopLevelWindows() {
    return Children(DefaultRootWindow(m_display));
}

std::string CDisplayQuery::Title(unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of the title are read. A window
    // without the property gives an empty title.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0,
                           1024, False, AnyPropertyType, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Asks the program to close the window as a window manager would, so it can run its own shutdown;
// nothing is killed here.
void CDisplayQuery::RequestClose(unsigned long window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; without the flush it could stay in the client's buffer.
    XFlush(m_display);
}

CRgbImage CDisplayQuery::Capture(unsigned long window) {
    return CaptureWindow(m_displayName, window);
}
