/*
 * Drives the game from outside for the end-to-end tests. VirtualDisplay starts a private Xvfb
 * server and learns its display number; DataSandbox copies the game's data folders into a
 * temporary tree; GameProcess forks the game with its console captured in a temporary file.
 * GameProcess then reads that file, sends keys through xdotool and takes screenshots through
 * import, all on the given display. Waits poll against a deadline, and several stop early once the
 * game has exited. The free functions at the end each open a short X connection of their own to
 * query windows, focus and the pointer.
 */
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
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// Seconds on a clock that never goes backwards, used only for deadlines.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The polling interval of the waits below.
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

// The game can destroy a window between its listing and a question about it
// (the window of a context attempt that failed): the X error that question
// gets is an answer, not the end of the test program, which Xlib's default
// handler makes it.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Depth-first search from parent, parent itself first, for a window whose name equals name
// exactly; returns the first match, or 0 when none is found or the tree cannot be read.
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

// Each entry is NAME=VALUE, and an empty value removes the variable. The only caller is the forked
// child, so the test program's own environment stays as it is.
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

// Prefixes a shell command so the X tools it runs use this display, as in DISPLAY=:5 xdotool key
// F4.
std::string quoted(const std::string& display) { return "DISPLAY=" + display + " "; }

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height) : pid(-1) { start(width, height); }

void VirtualDisplay::start(int width, int height) {
    // Xvfb's own console goes to this file, so that fail() can show it.
    char log[] = "/tmp/torvimo_xvfbXXXXXX";
    int logFd = mkstemp(log);
    if (logFd < 0) return fail("no file for the server's console");
    logPath = log;
    int fds[2];
    if (pipe(fds) != 0) {
        close(logFd);
        return fail("no pipe for the display number");
    }
    // A width of 1024 and a height of 768 give 1024x768x24, a 24-bit screen.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Xvfb is given the number of the pipe's write end, which the child keeps across exec.
    std::string fd = std::to_string(fds[1]);
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        // If Xvfb cannot be run, the child ends with 127 and the parent sees the pipe close with
        // no number.
        _exit(127);
    }
    close(logFd);
    // The parent's copy of the write end must go, or a server that died would never bring end of
    // file and the read below would block.
    close(fds[1]);
    // Xvfb writes its display number (it picks a free one itself) once it
    // accepts clients, then an end of line in a second write. Read up to the
    // end of line: the digits may come alone, and a server whose pipe is
    // closed before its end of line gives up.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (c != '\n' || number.empty()) return fail("Xvfb gave no display number");
    std::string name = ":" + number;
    // A first connection proves the server accepts clients before any test uses it.
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return fail("Xvfb refused a connection to " + name);
    // No key repeat: a key a test holds while the game builds its next
    // level would otherwise reach the new window as fresh presses, and the
    // new level would start with the key down. (-noreset keeps the setting.)
    XKeyboardControl keyboard;
    keyboard.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(x, KBAutoRepeatMode, &keyboard);
    XCloseDisplay(x);
    // Set only after every step succeeded; after any failure the name stays empty and failure
    // holds the reason.
    displayName = name;
}

// Stops the server and keeps the reason in failure, together with whatever Xvfb printed.
void VirtualDisplay::fail(const std::string& why) {
    stop();
    std::ifstream in(logPath);
    std::stringstream console;
    console << in.rdbuf();
    failure = why + "; Xvfb said:\n" + console.str();
}

// SIGTERM, then waitpid reaps the server; with pid at -1 afterwards, a second call, as from fail()
// and then the destructor, does nothing.
void VirtualDisplay::stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

VirtualDisplay::~VirtualDisplay() {
    stop();
    if (!logPath.empty()) std::remove(logPath.c_str());
}

DataSandbox::DataSandbox() {
    char name[] = "/tmp/torvimo_dataXXXXXX";
    root = mkdtemp(name);
    // Builds a build folder with copies of ../models, ../Texturen and ../src/shader beside it,
    // read relative to the test program's working folder, so the game's ../ paths from root/build
    // reach the copies.
    std::string command = "mkdir -p " + root + "/build " + root + "/src && cp -r ../models ../Texturen " +
                          root + "/ && cp -r ../src/shader " + root + "/src/";
    // A failed copy clears root, which the destructor takes as nothing to remove.
    if (std::system(command.c_str()) != 0) root.clear();
}

DataSandbox::~DataSandbox() {
    if (root.empty()) return;
    std::string command = "rm -rf " + root;
    if (std::system(command.c_str()) != 0) return;
}

GameProcess::GameProcess(const std::string& displayName, const std::vector<std::string>& extraEnv,
                         const std::string& workingDirectory, const std::string& binaryPath)
    : pid(-1), display(displayName), exited(false), status(-1) {
    char binary[4096];
    // The binary path is made absolute before the fork because the child changes folder before
    // exec: ./torvimo would otherwise be looked for in the new folder. An unresolved path is left
    // empty, so execl fails and the child ends with 127.
    if (!realpath(binaryPath.empty() ? "./torvimo" : binaryPath.c_str(), binary)) binary[0] = '\0';
    char name[] = "/tmp/torvimo_e2eXXXXXX";
    // One file takes both stdout and stderr, so output() reads the two interleaved as they were
    // written.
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
        // Status 126 tells an unusable working folder apart from 127, a binary that could not be
        // started.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        execl(binary, binary, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent keeps no handle on the log; it reopens the file by path on every read.
    close(fd);
}

GameProcess::~GameProcess() {
    // A game still running is killed outright and reaped before its log is deleted.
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

// Rereads the whole console every 50 ms until text appears; false on time-out or when the game
// ended without printing it.
bool GameProcess::waitForOutput(const std::string& text, double seconds) {
    double end = now() + seconds;
    while (now() < end) {
        if (output().find(text) != std::string::npos) return true;
        if (hasExited()) break;  // its console is complete: read it once more below
        pause();
    }
    return output().find(text) != std::string::npos;
}

// Returns the id of the first window named name, or 0 if the display cannot be opened, the game
// exits or time runs out.
unsigned long GameProcess::waitForWindow(const std::string& name, double seconds) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return 0;
    unsigned long window = 0;
    double end = now() + seconds;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    while (!window && now() < end && !hasExited()) {
        window = findWindow(x, DefaultRootWindow(x), name);
        if (!window) pause();
    }
    // XSync before the old handler returns, so errors for requests still in flight reach
    // ignoreXError and not Xlib's default handler.
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return window;
}

bool GameProcess::tapKey(const std::string& key) {
    std::string command = quoted(display) + "xdotool key --delay 0 " + key;
    return std::system(command.c_str()) == 0;
}

void GameProcess::holdKey(const std::string& key, double seconds) {
    // Nothing is held, and nothing released, when the key could not be pressed.
    if (!pressKey(key)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    releaseKey(key);
}

// Holds F6 until the console has two more lines of either kind than before the press; F6 is
// released on success, time-out and exit alike.
bool GameProcess::waitElevenFrames(double seconds) {
    auto lines = [this] {
        return countInOutput("Vertex-Array Mode\n") + countInOutput("Vertex Array Object | VBO Mode\n");
    };
    const int before = lines();
    if (!pressKey("F6")) return false;
    double end = now() + seconds;
    while (lines() < before + 2 && now() < end && !hasExited()) pause();
    releaseKey("F6");
    return lines() >= before + 2;
}

bool GameProcess::pressKey(const std::string& key) {
    std::string command = quoted(display) + "xdotool keydown " + key;
    return std::system(command.c_str()) == 0;
}

void GameProcess::releaseKey(const std::string& key) {
    std::string command = quoted(display) + "xdotool keyup " + key;
    if (std::system(command.c_str()) != 0) return;
}

// Sends the WM_DELETE_WINDOW request a window manager's close button sends; format 32 because the
// atom travels in data.l.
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

bool GameProcess::screenshot(const std::string& keepAs, Screenshot* shot) {
    return shoot("root", keepAs, shot);
}

// Reaps the game without blocking. An exit status is kept as is, and a death by signal becomes 128
// plus its number, so SIGKILL gives 137. Once reaped, later calls return the stored answer.
bool GameProcess::hasExited() {
    if (exited || pid <= 0) return exited;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid) return false;
    exited = true;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

bool GameProcess::screenshotOfWindow(unsigned long window, const std::string& keepAs, Screenshot* shot) {
    return shoot(std::to_string(window), keepAs, shot);
}

// Shoots every 500 ms, at most 160 times; succeeds once four shots in a row each differ from the
// one before by under 0.01, provided a change was seen or 61 shots were taken. A picture that
// moves in the loop's first three shots and then rests is accepted at its seventh; one that never
// moves is accepted at its 61st.
bool GameProcess::screenshotAtRest(unsigned long window, const std::string& keepAs, Screenshot* shot) {
    Screenshot before;
    if (!screenshotOfWindow(window, keepAs, &before)) return false;
    bool changed = false;
    int unchanged = 0;
    for (int i = 0; i < 160; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!screenshotOfWindow(window, keepAs, shot)) return false;
        bool agree = shot->blockDifferenceFrom(before) < 0.01;
        unchanged = agree ? unchanged + 1 : 0;
        changed = changed || !agree;
        if (unchanged >= 4 && (changed || i >= 60)) return true;
        before = *shot;
    }
    return false;
}

bool GameProcess::shoot(const std::string& window, const std::string& keepAs, Screenshot* shot) {
    // A name holding this process's id keeps runs that share a folder apart; the shot gets keepAs
    // only once it has loaded, and the remove below deletes a failed shot and finds nothing after
    // a rename.
    const std::string own = keepAs + "." + std::to_string(getpid()) + ".png";
    std::string command = quoted(display) + "import -window " + window + " " + own;
    bool taken = std::system(command.c_str()) == 0 && shot->load(own);
    if (taken) std::rename(own.c_str(), keepAs.c_str());
    std::remove(own.c_str());
    return taken;
}

// Counts matches that do not overlap: in aaaa, aa counts twice.
int GameProcess::countInOutput(const std::string& text) const {
    const std::string all = output();
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) count += 1;
    return count;
}

// The game's status, or -1 if it is still running at the deadline.
int GameProcess::waitForExit(double seconds) {
    double end = now() + seconds;
    while (!hasExited() && now() < end) pause();
    return exited ? status : -1;
}

// For failure messages: the game's state, reaping it if it has ended, then its whole console.
std::string GameProcess::report() {
    std::string state = hasExited() ? "the game exited with status " + std::to_string(status)
                                    : std::string("the game is still running");
    return state + "; its console:\n" + output();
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

// A window counts as fixed only when its hints give both a minimum and a maximum size that agree;
// hints that cannot be read count as not resizable.
bool windowResizable(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSizeHints hints;
    long supplied = 0;
    bool read = XGetWMNormalHints(x, window, &hints, &supplied) != 0;
    bool pinned = read && (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                  hints.min_width == hints.max_width && hints.min_height == hints.max_height;
    XCloseDisplay(x);
    return read && !pinned;
}

void movePointerTo(const std::string& display, int x, int y) {
    std::string command = quoted(display) + "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (std::system(command.c_str()) != 0) return;
}

namespace {

// Tries to grab the pointer itself: AlreadyGrabbed means another client holds it. A grab that
// succeeds is dropped at once, and XSync sends the release before the next try.
bool grabbedBySomeone(Display* x) {
    int result = XGrabPointer(x, DefaultRootWindow(x), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                              CurrentTime);
    if (result == GrabSuccess) {
        XUngrabPointer(x, CurrentTime);
        XSync(x, False);
    }
    return result == AlreadyGrabbed;
}

bool pointerAt(Display* x, int* px, int* py) {
    Window root, child;
    int winX = 0, winY = 0;
    unsigned int mask = 0;
    return XQueryPointer(x, DefaultRootWindow(x), &root, &child, px, py, &winX, &winY, &mask) != 0;
}

// Checks done at once, then every 2 ms until it holds or the deadline passes, all on one
// connection; with 0 seconds it checks exactly once.
bool pollDisplay(const std::string& display, double seconds, const std::function<bool(Display*)>& done) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    double end = now() + seconds;
    bool reached = done(x);
    while (!reached && now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        reached = done(x);
    }
    XCloseDisplay(x);
    return reached;
}

} // namespace

bool pointerGrabbed(const std::string& display) {
    return pollDisplay(display, 0, [](Display* x) { return grabbedBySomeone(x); });
}

bool waitForPointerGrab(const std::string& display, bool grabbed, double seconds) {
    return pollDisplay(display, seconds, [grabbed](Display* x) { return grabbedBySomeone(x) == grabbed; });
}

bool waitForPointerAt(const std::string& display, int x, int y, double seconds) {
    return pollDisplay(display, seconds, [x, y](Display* d) {
        int px = -1, py = -1;
        return pointerAt(d, &px, &py) && px == x && py == y;
    });
}

// Translates the window's middle into screen coordinates: an 800x600 window whose inside starts at
// 100,50 gives 500,350.
bool windowCentre(const std::string& display, unsigned long window, int* cx, int* cy) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XWindowAttributes attributes;
    Window child;
    bool ok = XGetWindowAttributes(x, window, &attributes) &&
              XTranslateCoordinates(x, window, DefaultRootWindow(x), attributes.width / 2, attributes.height / 2, cx,
                                    cy, &child);
    XCloseDisplay(x);
    return ok;
}

// The focus as X reports it, None included; 0 when the display cannot be opened.
unsigned long focusedWindow(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    XCloseDisplay(x);
    return focus;
}

// One line on focus, pointer and grab for failure messages; a pointer that cannot be read shows as
// -1, -1.
std::string inputState(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return "display " + display + " unreadable";
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    std::string focused = focus == None ? "none" : focus == PointerRoot ? "the window under the pointer"
                                                                        : "window " + std::to_string(focus);
    int px = -1, py = -1;
    pointerAt(x, &px, &py);
    bool grabbed = grabbedBySomeone(x);
    XCloseDisplay(x);
    return "keyboard focus: " + focused + "; pointer at " + std::to_string(px) + ", " + std::to_string(py) +
           (grabbed ? ", grabbed" : ", not grabbed");
}

bool pointerPosition(const std::string& display, int* px, int* py) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    bool ok = pointerAt(x, px, py);
    XCloseDisplay(x);
    return ok;
}

} // namespace e2e
