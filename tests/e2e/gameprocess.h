#pragma once
// Starts the real game binary from the build folder, collects its console,
// finds its window on the X display and talks to it as a user or a window
// manager would.
#include <string>
#include <sys/types.h>

#include "screenshot.h"
#include <vector>

namespace e2e {

// A private Xvfb server, so tests that type keys cannot disturb each other.
// It runs with -noreset: a server that resets whenever its last client
// leaves refuses connections for a moment while it resets, and the game
// connects anew for every level.
class VirtualDisplay {
public:
    VirtualDisplay(int width = 1024, int height = 768);
    ~VirtualDisplay();
    // ":N", or empty when the server did not start.
    const std::string& name() const { return displayName; }
    // Why the server did not start (with its own console), for a failure message.
    const std::string& problem() const { return failure; }

private:
    void start(int width, int height);
    void fail(const std::string& why);
    void stop();

    pid_t pid;
    std::string displayName;
    std::string logPath;
    std::string failure;
};

class GameProcess {
public:
    // Starts the game on the given display (empty: no display at all), in
    // the given working directory (empty: the build folder, where the test
    // runs). extraEnv entries are "NAME=value"; an entry "NAME=" removes NAME.
    // binary: the game's executable (empty: the build folder's).
    explicit GameProcess(const std::string& display, const std::vector<std::string>& extraEnv = {},
                         const std::string& workingDirectory = "", const std::string& binary = "");
    ~GameProcess();

    // Waits until the console holds text, up to the timeout; true when found.
    // Gives up at once when the game has exited.
    bool waitForOutput(const std::string& text, double seconds);
    // Waits until a top-level window named name exists; returns its id or 0.
    // Gives up at once when the game has exited.
    unsigned long waitForWindow(const std::string& name, double seconds);
    // Presses and releases a key (an xdotool key name) in the focused window
    // of the display at once, both within one frame of the game; true when sent.
    bool tapKey(const std::string& key);
    void holdKey(const std::string& key, double seconds);
    // Waits until the game has drawn at least eleven frames since the call:
    // holds F6, which fires every eleventh frame and says so, switching how
    // vertices are sent without changing the picture, until it has fired
    // twice. False when that takes longer than the timeout.
    bool waitElevenFrames(double seconds);
    // A key goes down and stays down until released; true when sent.
    bool pressKey(const std::string& key);
    void releaseKey(const std::string& key);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    void requestClose(unsigned long window);
    // Shoots the whole screen, or one window, into shot, and keeps it as a PNG
    // at keepAs for a person to look at. Shoots into a file of this process
    // first: a suite running side by side in the same build folder may keep
    // a picture under the same name in that moment.
    bool screenshot(const std::string& keepAs, Screenshot* shot);
    bool screenshotOfWindow(unsigned long window, const std::string& keepAs, Screenshot* shot);
    // In its first seconds a level shows the ball falling onto the floor; the
    // view comes to rest with the ball, later on a loaded machine, where the
    // physics falls behind. Shoots the window every half second until the
    // view, after it was seen to change, stays the same for two seconds: a
    // level's first frames can stall for a while under load. A view that
    // never changes within 30 s is taken as it is.
    bool screenshotAtRest(unsigned long window, const std::string& keepAs, Screenshot* shot);
    // How often the console holds text so far.
    int countInOutput(const std::string& text) const;
    // Waits for the exit; returns the exit status, or -1 on timeout (the
    // process is then killed).
    int waitForExit(double seconds);
    // True once the game has ended (its status is then kept).
    bool hasExited();
    std::string output() const;
    // For failure messages: whether the game still runs or its exit status,
    // then its whole console.
    std::string report();

private:
    // window: "root" or an id.
    bool shoot(const std::string& window, const std::string& keepAs, Screenshot* shot);

    pid_t pid;
    std::string display;
    std::string logPath;
    bool exited;
    int status;
};

// A copy of the game's data beside a fresh working directory, so a test can
// take files away or damage them without touching the real ones. Models
// are copied; pictures and shaders are copied too, so they can be damaged.
class DataSandbox {
public:
    DataSandbox();
    ~DataSandbox();
    // The working directory to start the game in.
    std::string workingDirectory() const { return root + "/build"; }
    // A path below the sandbox root, e.g. "models/crate.FBX".
    std::string path(const std::string& relative) const { return root + "/" + relative; }

private:
    std::string root;
};

// Width and height of an X window on a display, or false when unreadable.
bool windowSize(const std::string& display, unsigned long window, int* width, int* height);
// Whether the window tells window managers that the user may resize it (its
// size hints do not pin the size); false when unreadable.
bool windowResizable(const std::string& display, unsigned long window);
// Puts the pointer at a point of the screen, through the X server.
void movePointerTo(const std::string& display, int x, int y);
// Whether a client holds the pointer grabbed (as GLFW does with a captured
// cursor). Asks by trying to grab it and letting go at once, so a client
// that asks for a grab in that moment is refused: look only when no grab
// is on its way.
bool pointerGrabbed(const std::string& display);
// Waits, looking every few milliseconds, until the pointer is grabbed or
// free as asked, or until it is at a point; false on timeout.
bool waitForPointerGrab(const std::string& display, bool grabbed, double seconds);
bool waitForPointerAt(const std::string& display, int x, int y, double seconds);
// The screen point at the middle of a window (where a capture puts the
// pointer), or false when unreadable.
bool windowCentre(const std::string& display, unsigned long window, int* x, int* y);
// The window with the keyboard focus (None, PointerRoot or an id).
unsigned long focusedWindow(const std::string& display);
// Which window has the keyboard focus, where the pointer is and whether it is
// grabbed, for failure messages.
std::string inputState(const std::string& display);
// Where the pointer is on the screen, or false when unreadable.
bool pointerPosition(const std::string& display, int* x, int* y);

} // namespace e2e
