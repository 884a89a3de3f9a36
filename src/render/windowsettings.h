#pragma once
// Window size and mode, made once by main and filled by the game handler.
class WindowSettings {
public:
    WindowSettings() {}

    void setMode(bool fullscreen) { mode = fullscreen; }
    void setWidth(int w) { width = w; }
    int getWidth() { return width; }
    void setHeight(int h) { height = h; }
    int getHeight() { return height; }

    bool mode;
    int width;
    int height;
};
