/*
 * Starts Openbox as a child process on one X display and waits until it names itself on that
 * display's root window. The constructor makes a temporary log file, forks, and in the child
 * points DISPLAY, stdout and stderr at that file before the exec; the parent then polls the
 * display through waitUntilRunning. When any step fails, failure holds the reason, and once the
 * manager was started it also holds the manager's console text. The destructor stops and reaps the
 * child and deletes the log.
 */
#include "windowmanager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// Monotonic seconds as a double, so deadlines are plain additions.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The window an EWMH manager names on the root once it manages the screen.
bool managerAnnounced(Display* x) {
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most one XA_WINDOW item; the manager counts as announced only if the read succeeds
    // and exactly one window comes back.
    bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    // Xlib hands back property data that the caller must release with XFree.
    if (data) XFree(data);
    return found;
}

} // namespace

WindowManager::WindowManager(const std::string& displayName) : pid(-1), display(displayName) {
    char log[] = "/tmp/torvimo_wmXXXXXX";
    // mkstemp fills in the XXXXXX in place, so log then holds the real path.
    int fd = mkstemp(log);
    // pid stays -1 and logPath stays empty here, so the destructor neither kills nor removes
    // anything.
    if (fd < 0) {
        failure = "no file for the window manager's console";
        return;
    }
    logPath = log;
    pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        // execlp returns only on failure; _exit then ends the child without running the parent's
        // destructors or exit handlers.
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent reads the log by path only, so it keeps no descriptor.
    close(fd);
    if (!waitUntilRunning(60)) failure = "Openbox did not take over " + display + "; its console:\n" + console();
}

bool WindowManager::waitUntilRunning(double seconds) {
    Display* x = XOpenDisplay(display.c_str());
    // An unopenable display fails at once, without waiting out the limit.
    if (!x) return false;
    double end = now() + seconds;
    bool running = managerAnnounced(x);
    while (!running && now() < end) {
        // Reaping here sets pid to -1, so the destructor won't signal or wait on a process that is
        // already gone.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;  // it gave up; its console says why
            break;
        }
        // A 20 ms poll; a 60 s limit allows about 3000 checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        running = managerAnnounced(x);
    }
    XCloseDisplay(x);
    return running;
}

std::string WindowManager::console() const {
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

WindowManager::~WindowManager() {
    // pid is -1 when mkstemp or fork failed or the child was already reaped.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (!logPath.empty()) std::remove(logPath.c_str());
}

} // namespace e2e
