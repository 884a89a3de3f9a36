#include "gameprocess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

unsigned long findWindow(Display* display, Window parent, const std::string& name) {
    char* windowName = nullptr;
    if (XFetchName(display, parent, &windowName) && windowName) {
        bool match = name == windowName;
        XFree(windowName);
        if (match) return parent;
    }
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = findWindow(display, children[i], name);
    if (children) XFree(children);
    return found;
}

void applyEnvironment(const std::vector<std::string>& extraEnv) {
    for (const std::string& entry : extraEnv) {
        size_t equals = entry.find('=');
        std::string name = entry.substr(0, equals);
        std::string value = entry.substr(equals + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

std::string quoted(const std::string& display) { return "DISPLAY=" + display + " "; }

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height) : pid(-1) {
    // A busy machine can lose the race for a display number; try again.
    for (int attempt = 0; attempt < 3 && displayName.empty(); ++attempt) start(width, height);
}

void VirtualDisplay::start(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    char number[16] = {0};
    ssize_t got = read(fds[0], number, sizeof(number) - 1);
    close(fds[0]);
    if (got <= 0) {
        stop();
        return;
    }
    std::string name = ":" + std::string(number, strcspn(number, "\n"));
    Display* x = XOpenDisplay(name.c_str());
    if (!x) {
        stop();
        return;
    }
    XCloseDisplay(x);
    displayName = name;
}

void VirtualDisplay::stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

DataSandbox::DataSandbox() {
    char name[] = "/tmp/torvimo_dataXXXXXX";
    root = mkdtemp(name);
    std::string command = "mkdir -p " + root + "/build " + root + "/src && cp -r ../models ../Texturen " +
                          root + "/ && cp -r ../src/shader " + root + "/src/";
    if (std::system(command.c_str()) != 0) root.clear();
}

DataSandbox::~DataSandbox() {
    if (root.empty()) return;
    std::string command = "rm -rf " + root;
    if (std::system(command.c_str()) != 0) return;
}

GameProcess::GameProcess(const std::string& displayName, const std::vector<std::string>& extraEnv,
                         const std::string& workingDirectory)
    : pid(-1), display(displayName), exited(false), status(-1) {
    char binary[4096];
    if (!realpath("./torvimo", binary)) binary[0] = '\0';
    char name[] = "/tmp/torvimo_e2eXXXXXX";
    int fd = mkstemp(name);
    logPath = name;
    pid = fork();
    if (pid == 0) {
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        applyEnvironment(extraEnv);
        // In a sanitizer build the game process unloads Mesa's driver when
        // its window closes, so the driver's leaks reach the report with no
        // module to tell them from ours; leaks are checked in-process by the
        // level tests, which keep the driver loaded.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        execl(binary, binary, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd);
}

GameProcess::~GameProcess() {
    if (!exited && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::remove(logPath.c_str());
}

std::string GameProcess::output() const {
    std::ifstream in(logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool GameProcess::waitForOutput(const std::string& text, double seconds) {
    double end = now() + seconds;
    while (now() < end) {
        if (output().find(text) != std::string::npos) return true;
        pause();
    }
    return output().find(text) != std::string::npos;
}

unsigned long GameProcess::waitForWindow(const std::string& name, double seconds) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return 0;
    unsigned long window = 0;
    double end = now() + seconds;
    while (!window && now() < end) {
        window = findWindow(x, DefaultRootWindow(x), name);
        if (!window) pause();
    }
    XCloseDisplay(x);
    return window;
}

void GameProcess::typeKeys(const std::string& keys) {
    std::string command = quoted(display) + "xdotool key --delay 60 " + keys;
    if (std::system(command.c_str()) != 0) return;
}

void GameProcess::holdKey(const std::string& key, double seconds) {
    std::string down = quoted(display) + "xdotool keydown " + key;
    std::string up = quoted(display) + "xdotool keyup " + key;
    if (std::system(down.c_str()) != 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    if (std::system(up.c_str()) != 0) return;
}

void GameProcess::requestClose(unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return;
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
}

bool GameProcess::screenshot(const std::string& path) {
    std::string command = quoted(display) + "import -window root " + path;
    return std::system(command.c_str()) == 0;
}

int GameProcess::waitForExit(double seconds) {
    if (exited) return status;
    double end = now() + seconds;
    while (now() < end) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            exited = true;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return status;
        }
        pause();
    }
    return -1;
}

bool windowSize(const std::string& display, unsigned long window, int* width, int* height) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XWindowAttributes attributes;
    bool ok = XGetWindowAttributes(x, window, &attributes) != 0;
    if (ok) {
        *width = attributes.width;
        *height = attributes.height;
    }
    XCloseDisplay(x);
    return ok;
}

} // namespace e2e
