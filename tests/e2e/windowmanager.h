#pragma once
// A real window manager (Openbox) on a test's display, as a player's desktop
// has one: it frames, places and focuses the game's window itself.
#include <string>
#include <sys/types.h>

namespace e2e {

class WindowManager {
public:
    // Starts the manager and waits until it has taken over the display.
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Empty once it runs; else why not, with its console.
    const std::string& problem() const { return failure; }

private:
    bool waitUntilRunning(double seconds);
    std::string console() const;

    pid_t pid;
    std::string display;
    std::string logPath;
    std::string failure;
};

} // namespace e2e
