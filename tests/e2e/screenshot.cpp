/*
 * Reads a window's pixels from an X server into top-first RGBA bytes, saves and loads them as PNG
 * through DevIL, and compares two shots. grab opens its own connection for each call. It swaps in
 * an error handler that only sets a flag shared within this file, and syncs before restoring the
 * old one, so an error from a window that vanished mid-read makes the grab return false instead of
 * reaching Xlib's default handler, which ends the process. save and load start DevIL lazily with
 * an upper-left origin. Comparisons treat shots of different sizes as wholly different (1.0).
 */
#include "screenshot.h"

#include <IL/il.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdlib>
#include <set>

namespace e2e {

namespace {

// Pictures go to and from DevIL with their top row first.
void startDevil() {
    // Not guarded by a lock: the first call to save or load must not race another.
    static bool started = false;
    if (started) return;
    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    started = true;
}

bool xFailed = false;

int noteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

// The channel a mask picks out of a pixel, as a byte.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    // The shift finds the mask's lowest set bit.
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    // Scales the field to 0..255. For example, mask 0xF800 gives shift 11 and top 31, so a field
    // of 16 becomes 16 * 255 / 31 = 131.
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

bool Screenshot::grab(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    xFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteXError);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable)
        image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // Errors from XGetImage arrive asynchronously; the sync makes them reach noteXError before the
    // handler is put back.
    XSync(x, False);
    XSetErrorHandler(previous);
    const bool taken = image && !xFailed;
    if (taken) {
        width = image->width;
        // On failure width, height and rgba keep their old contents.
        height = image->height;
        rgba.resize(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px) {
                const unsigned long pixel = XGetPixel(image, px, y);
                unsigned char* p = &rgba[(size_t(y) * width + px) * 4];
                p[0] = channel(pixel, image->red_mask);
                p[1] = channel(pixel, image->green_mask);
                p[2] = channel(pixel, image->blue_mask);
                p[3] = 255;
            }
    }
    if (image) XDestroyImage(image);
    XCloseDisplay(x);
    return taken;
}

bool Screenshot::save(const std::string& path) const {
    startDevil();
    ILuint image = ilGenImage();
    ilBindImage(image);
    bool saved = ilTexImage(width, height, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, const_cast<unsigned char*>(rgba.data()));
    // Marks the bound image's rows as top first, matching rgba, so the PNG is not flipped.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    saved = saved && ilSave(IL_PNG, path.c_str());
    ilDeleteImage(image);
    return saved;
}

bool Screenshot::load(const std::string& path) {
    startDevil();
    ILuint image = ilGenImage();
    ilBindImage(image);
    // Converts any loaded format to RGBA bytes, the layout pixel() indexes.
    bool ok = ilLoadImage(path.c_str()) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    if (ok) {
        width = ilGetInteger(IL_IMAGE_WIDTH);
        height = ilGetInteger(IL_IMAGE_HEIGHT);
        const unsigned char* data = ilGetData();
        rgba.assign(data, data + size_t(width) * height * 4);
    }
    ilDeleteImage(image);
    return ok;
}

int Screenshot::distinctColours(int x0, int y0, int x1, int y1) const {
    std::set<unsigned> colours;
    for (int y = y0; y < y1; y += 4)
        for (int x = x0; x < x1; x += 4) {
            const unsigned char* p = pixel(x, y);
            // Packs RGB into 24 bits; alpha is ignored.
            colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
        }
    return static_cast<int>(colours.size());
}

double Screenshot::differenceFrom(const Screenshot& other) const {
    if (other.width != width || other.height != height) return 1.0;
    int differing = 0, total = 0;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            const unsigned char* a = pixel(x, y);
            const unsigned char* b = other.pixel(x, y);
            total += 1;
            // Summed channel difference: 8 in each channel gives 24, which still counts as the
            // same.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) differing += 1;
        }
    return total ? double(differing) / total : 0.0;
}

double Screenshot::blockDifferenceFrom(const Screenshot& other, int block, int rows) const {
    if (other.width != width || other.height != height) return 1.0;
    // Blocks that do not fit whole are dropped. A 1024 x 768 shot with rows 307 and block 32 gives
    // 9 x 32 = 288 blocks.
    const int lastRow = rows < 0 ? height : std::min(rows, height);
    int differing = 0, total = 0;
    for (int y0 = 0; y0 + block <= lastRow; y0 += block)
        for (int x0 = 0; x0 + block <= width; x0 += block) {
            long sum[3] = {0, 0, 0};
            for (int y = y0; y < y0 + block; ++y)
                for (int x = x0; x < x0 + block; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += pixel(x, y)[c] - other.pixel(x, y)[c];
            long pixels = long(block) * block;
            // Adds the per-channel mean differences, each rounded down by integer division.
            long change = std::labs(sum[0]) / pixels + std::labs(sum[1]) / pixels + std::labs(sum[2]) / pixels;
            total += 1;
            if (change > 24) differing += 1;
        }
    return total ? double(differing) / total : 0.0;
}

} // namespace e2e
