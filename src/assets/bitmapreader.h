#pragma once
// Reader of uncompressed Windows BMP files of 8 or 24 bits per pixel into a
// block of RGBA bytes, rows bottom to top. Prints the header fields to the
// console and keeps a status text telling the outcome of the last load.
#include <cstdint>
#include <cstdio>
#include <string>

#pragma pack(push, 1)
struct BitmapFileHeader {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};

struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)

class BitmapReader {
public:
    unsigned char* palette; // 256 entries of blue, green, red, reserved
    unsigned char* image;   // width x height RGBA pixels, bottom row first
    int dataSize;
    int tileSize;
    bool loaded;
    int width;
    int height; // rows of the picture; a top-down file's are turned over
    uint16_t bitCount;
    std::string status;
    BitmapFileHeader fileHeader;
    BitmapInfoHeader infoHeader;
    int rowBytes;
    int stride;

    BitmapReader();
    explicit BitmapReader(const char* path);
    ~BitmapReader();
    BitmapReader(const BitmapReader&) = delete;
    BitmapReader& operator=(const BitmapReader&) = delete;

    void reset();
    bool load(const char* path, float alpha);
    // The pixel data as stored in the file (new[]), for convertRaw24/8.
    unsigned char* loadRaw(const char* path);
    // The 32 x 32 pixels at the top left of the picture; tileIndex is unused.
    bool loadTile(const char* path, int tileIndex);
    bool convert24(const unsigned char* raw, float alpha);
    bool convert8(const unsigned char* raw, float alpha);
    // Opaque conversions of the first width x height pixels of a block laid
    // out like the last file read, into a block the caller owns (new[]).
    unsigned char* convertRaw24(const unsigned char* raw, int width, int height);
    unsigned char* convertRaw8(const unsigned char* raw, int width, int height);

private:
    bool topDown;       // the last file stores its top row first
    bool layoutKnown;   // rowBytes, stride and height describe the last file
    int storedRows;     // rows in the last file's pixel data

    bool readHeaders(std::FILE* file);
    void printInfoHeader() const;
    bool takeLayout(std::FILE* file);
    bool readPalette(std::FILE* file);
    unsigned char* readPixelData(std::FILE* file);
    unsigned char* readUpToPixels(const char* path);
    bool convertLoaded(const unsigned char* raw, float alpha);
    bool fail(std::FILE* file, const char* text);
    bool convertInto(unsigned char*& target, const unsigned char* raw, int bytesPerPixel,
                     int columns, int rows, unsigned char alpha, bool blackIsClear);
    unsigned char* convertRawBlock(const unsigned char* raw, int bytesPerPixel, int columns,
                                   int rows);
    void releaseBuffers();
};
