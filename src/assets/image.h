#pragma once
// One decoded picture in memory: size, pixel format, bytes per pixel and the
// pixel rows, one after another without gaps.
//
// Pixel buffers: a record frees only the buffer it was handed with
// takePixels (the image loader does that). A pointer stored with setPixels
// is borrowed: several records may show the same buffer, and the one that
// took it must outlive them.

class Image {
public:
    int width;
    int height;
    int format;
    int bytesPerPixel;
    unsigned char* pixels;

    Image();
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getFormat() const { return format; }
    int getBytesPerPixel() const { return bytesPerPixel; }
    unsigned char* getPixels() const { return pixels; }

    void setWidth(int value) { width = value; }
    void setHeight(int value) { height = value; }
    void setFormat(int value) { format = value; }
    void setBytesPerPixel(int value) { bytesPerPixel = value; }
    // Shows a buffer the record does not own; nothing is copied.
    void setPixels(unsigned char* value) { pixels = value; }
    // Shows a malloc'ed buffer and frees it when the record is deleted.
    void takePixels(unsigned char* buffer);

private:
    unsigned char* ownedPixels;
};
