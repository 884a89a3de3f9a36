#include "framegrab.h"

#include <set>

#include <GL/glew.h>
#include <IL/il.h>

FrameGrab FrameGrab::shown(int width, int height) {
    FrameGrab grab;
    grab.width = width;
    grab.height = height;
    grab.rgb.resize(static_cast<size_t>(width) * height * 3);
    // Mesa's software renderer copies the back buffer to the window on a
    // swap and leaves it as it was, where the front buffer reads back empty.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, grab.rgb.data());
    return grab;
}

int FrameGrab::distinctColours() const {
    std::set<unsigned> colours;
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
        }
    return static_cast<int>(colours.size());
}

long FrameGrab::countColour(unsigned char r, unsigned char g, unsigned char b) const {
    long count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
    return count;
}

bool FrameGrab::save(const std::string& path) const {
    if (rgb.empty()) return false;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // DevIL's default origin is the lower left, as GL reads rows.
    bool ok = ilTexImage(width, height, 1, 3, IL_RGB, IL_UNSIGNED_BYTE,
                         const_cast<unsigned char*>(rgb.data())) == IL_TRUE;
    ilEnable(IL_FILE_OVERWRITE);
    ok = ok && ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &image);
    return ok;
}
