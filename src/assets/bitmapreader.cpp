/*
 * Reads an uncompressed 8- or 24-bit BMP into an RGBA block, bottom row first. readUpToPixels runs
 * the steps in order: readHeaders parses and prints both headers, takeLayout derives the row size,
 * stride and row count and checks the file holds them, readPalette takes the palette of 8-bit
 * files, and readPixelData returns the raw rows. A step that stops closes the file and sets status
 * through fail. The layout it leaves, with topDown and the palette, is shared state: convertInto
 * checks every block against it and refuses all blocks until a layout has been taken.
 */
#include "assets/bitmapreader.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
const uint16_t kBitmapMagic = 0x4D42; // "BM"
const int kFileHeaderBytes = 14;
const int kInfoHeaderBytes = 40;
// 256 palette entries of 4 bytes each; takeLayout also counts them when checking the file's
// length.
const int kPaletteBytes = 1024;
const int kTileSide = 32;

const char* const kLoadedText = "Bitmap loaded";
const char* const kTruncatedText = "File is shorter than its header claims";
const char* const kSizeText = "Bitmap size is out of range";
const char* const kTempMemoryText = "Not enough memory to allocate a temporary buffer";
const char* const kImageMemoryText = "Not enough memory to allocate an image buffer";
const char* const kLayoutText = "Pixel block does not match the last bitmap read";

// Both headers are still decoded byte by byte with le16/le32, so the host's byte order does not
// matter.
static_assert(sizeof(BitmapFileHeader) == kFileHeaderBytes, "file header has no gaps");
static_assert(sizeof(BitmapInfoHeader) == kInfoHeaderBytes, "info header has no gaps");

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Two's complement reading, so a stored height of 0xFFFFFFE0 gives -32, which marks a top-down
// file.
int32_t le32s(const unsigned char* p) { return static_cast<int32_t>(le32(p)); }

// True when a * b, both non-negative, stays within an int.
bool productFitsInt(int64_t a, int64_t b) { return a == 0 || b <= INT_MAX / a; }

// alpha x 255, truncated, low 8 bits kept (so 1 gives 255 and 0.5 gives 127).
unsigned char alphaByte(float alpha) {
    double value = alpha * 255.0;
    // NaN, infinities and values too large for int64_t would make the cast undefined, so they give
    // 0; alpha 2 gives 510, whose low byte is 254.
    if (!(std::fabs(value) < 4.0e18)) return 0;
    return static_cast<unsigned char>(static_cast<int64_t>(value) & 0xFF);
}

// Bytes from the current position to the end of the file, or -1.
long bytesLeft(std::FILE* file) {
    long here = std::ftell(file);
    // On any failure -1 makes the caller's length check report a truncated file; the position is
    // restored so the next fread continues where it was.
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return end - here;
}
} // namespace

BitmapReader::BitmapReader()
    : palette(nullptr), image(nullptr), dataSize(0), tileSize(0), loaded(false), width(0),
      height(0), bitCount(0), fileHeader(), infoHeader(), rowBytes(0), stride(0), topDown(false),
      layoutKnown(false), storedRows(0) {
    // reset runs on still-null buffers here; delete[] of null does nothing.
    reset();
}

// The result is not returned; callers read loaded and status.
BitmapReader::BitmapReader(const char* path) : BitmapReader() { load(path, 1.0f); }

BitmapReader::~BitmapReader() { releaseBuffers(); }

void BitmapReader::reset() {
    releaseBuffers();
    loaded = false;
    status.clear();
}

void BitmapReader::releaseBuffers() {
    delete[] palette;
    palette = nullptr;
    delete[] image;
    image = nullptr;
}

// Returns false so each step can end with return fail(...).
bool BitmapReader::fail(std::FILE* file, const char* text) {
    if (file) std::fclose(file);
    status = text;
    return false;
}

bool BitmapReader::load(const char* path, float alpha) {
    // readUpToPixels has already freed the old image and palette, so a failed load leaves image
    // null and status names the failing step.
    unsigned char* raw = readUpToPixels(path);
    if (!raw) return false;
    loaded = convertLoaded(raw, alpha);
    delete[] raw;
    if (loaded) status = kLoadedText;
    return loaded;
}

unsigned char* BitmapReader::loadRaw(const char* path) {
    // Leaves loaded false but keeps the layout and palette that convertRaw24/8 need; the caller
    // deletes the block with delete[].
    unsigned char* raw = readUpToPixels(path);
    if (raw) status = kLoadedText;
    return raw;
}

// Cuts the top left 32 x 32 pixels out of the picture with the file's own
// row layout, and converts just those.
bool BitmapReader::loadTile(const char* path, int) {
    unsigned char* raw = readUpToPixels(path);
    if (!raw) return false;
    // readHeaders admits only 8 or 24 bits, so the tile takes 1024 or 3072 bytes.
    int bytesPerPixel = bitCount / 8;
    tileSize = bytesPerPixel * kTileSide * kTileSide;
    unsigned char* tile = nullptr;
    if (width < kTileSide || height < kTileSide) {
        status = "Bitmap is smaller than a 32 x 32 tile";
    } else if (!(tile = new (std::nothrow) unsigned char[tileSize])) {
        status = kTempMemoryText;
    } else {
        int tileRowBytes = bytesPerPixel * kTileSide;
        // A bottom-up file stores the top row last, so height 100 starts the top 32 rows at stored
        // row 68.
        int firstRow = topDown ? 0 : height - kTileSide;
        for (int i = 0; i < kTileSide; ++i)
            std::memcpy(tile + i * tileRowBytes, raw + (firstRow + i) * stride, tileRowBytes);
        // The layout now describes the packed tile, so convertInto and any later convertRaw call
        // measure against it. topDown is kept, so the tile's rows are turned over like the file's.
        width = height = storedRows = kTileSide;
        rowBytes = stride = tileRowBytes;
        loaded = convertLoaded(tile, 1.0f);
    }
    delete[] raw;
    delete[] tile;
    // When the picture was too small or memory ran out, loaded is still false from readUpToPixels
    // and the status set above stands.
    if (loaded) status = kLoadedText;
    return loaded;
}

// Everything up to the raw pixel data: headers, console report, layout,
// palette. Returns the data (new[]) or null with the status set; the file is
// closed either way.
unsigned char* BitmapReader::readUpToPixels(const char* path) {
    // Cleared first so that a load failing at any step leaves no stale layout or buffers for
    // convertInto.
    loaded = false;
    layoutKnown = false;
    releaseBuffers();
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        status = "File not found";
        return nullptr;
    }
    // Each step closes the file itself when it fails, so these returns leave nothing open.
    if (!readHeaders(file)) return nullptr;
    if (!takeLayout(file)) return nullptr;
    // Read straight after the 54 header bytes, before the pixel rows; 24-bit files have no
    // palette.
    if (bitCount == 8 && !readPalette(file)) return nullptr;
    return readPixelData(file);
}

bool BitmapReader::readHeaders(std::FILE* file) {
    // One buffer serves both headers: its first 14 bytes for the file header, then all 40 for the
    // info header.
    unsigned char bytes[kInfoHeaderBytes] = {};
    size_t headerRead = std::fread(bytes, 1, kFileHeaderBytes, file);
    fileHeader.bfType = le16(bytes);
    fileHeader.bfSize = le32(bytes + 2);
    fileHeader.bfReserved1 = le16(bytes + 6);
    fileHeader.bfReserved2 = le16(bytes + 8);
    fileHeader.bfOffBits = le32(bytes + 10);
    std::printf("sizeof(BitmapFileHeader)=%u\n", static_cast<unsigned>(sizeof(BitmapFileHeader)));
    // The magic decides first (bytes not read stay zero): a short file that
    // is no bitmap at all is answered as such, not as a cut bitmap.
    if (fileHeader.bfType != kBitmapMagic) return fail(file, "File is not in DIB format");
    if (headerRead != kFileHeaderBytes) return fail(file, kTruncatedText);

    if (std::fread(bytes, 1, kInfoHeaderBytes, file) != kInfoHeaderBytes)
        return fail(file, kTruncatedText);
    infoHeader.biSize = le32(bytes);
    infoHeader.biWidth = le32s(bytes + 4);
    infoHeader.biHeight = le32s(bytes + 8);
    infoHeader.biPlanes = le16(bytes + 12);
    infoHeader.biBitCount = le16(bytes + 14);
    infoHeader.biCompression = le32(bytes + 16);
    infoHeader.biSizeImage = le32(bytes + 20);
    infoHeader.biXPelsPerMeter = le32s(bytes + 24);
    infoHeader.biYPelsPerMeter = le32s(bytes + 28);
    infoHeader.biClrUsed = le32(bytes + 32);
    infoHeader.biClrImportant = le32(bytes + 36);
    std::printf("sizeof(BitmapInfoHeader)=%u\n", static_cast<unsigned>(sizeof(BitmapInfoHeader)));

    // These start as the header's signed values; takeLayout later replaces height by its
    // magnitude.
    width = infoHeader.biWidth;
    height = infoHeader.biHeight;
    bitCount = infoHeader.biBitCount;
    printInfoHeader();
    if (bitCount != 8 && bitCount != 24) return fail(file, "File is not 8 or 24 bits per pixel");
    return true;
}

void BitmapReader::printInfoHeader() const {
    const BitmapInfoHeader& h = infoHeader;
    std::printf("biBitCount      =%u\n", static_cast<unsigned>(h.biBitCount));
    std::printf("biClrImportant  =%u\n", static_cast<unsigned>(h.biClrImportant));
    std::printf("biClrUsed       =%u\n", static_cast<unsigned>(h.biClrUsed));
    std::printf("biCompression   =%u\n", static_cast<unsigned>(h.biCompression));
    std::printf("biHeight        =%d\n", static_cast<int>(h.biHeight));
    std::printf("biPlanes        =%u\n", static_cast<unsigned>(h.biPlanes));
    std::printf("biSize          =%u\n", static_cast<unsigned>(h.biSize));
    std::printf("biSizeImage     =%u\n", static_cast<unsigned>(h.biSizeImage));
    std::printf("biWidth         =%d\n", static_cast<int>(h.biWidth));
    std::printf("biXPelsPerMeter =%d\n", static_cast<int>(h.biXPelsPerMeter));
    std::printf("biYPelsPerMeter =%d\n", static_cast<int>(h.biYPelsPerMeter));
}

// Works out the row layout from the header and checks that every size fits
// an int and that the file still holds the palette and all pixel rows.
// A negative height marks a file stored top row first.
bool BitmapReader::takeLayout(std::FILE* file) {
    // Taken in 64 bits so that a height of INT32_MIN gives 2147483648, which the rows > INT_MAX
    // test then refuses.
    int64_t rows = std::llabs(static_cast<int64_t>(infoHeader.biHeight));
    int64_t columns = infoHeader.biWidth;
    int64_t pixelRowBytes = columns * bitCount / 8;
    // Rows are padded to 4 bytes: 3 columns at 24 bits give 9 bytes and a stride of 12, and at 8
    // bits 3 bytes and a stride of 4.
    int64_t rowStride = (pixelRowBytes + 3) / 4 * 4;
    // The two products bound the raw data (stride x rows) and the RGBA output (columns x 4 x
    // rows), so dataSize and the converted block stay within an int.
    if (columns < 0 || rows > INT_MAX || !productFitsInt(rowStride, rows) ||
        !productFitsInt(columns * 4, rows))
        return fail(file, kSizeText);
    // Measured from just after the headers: the palette and every row must fit in what remains,
    // and trailing bytes are allowed.
    int64_t needed = rowStride * rows + (bitCount == 8 ? kPaletteBytes : 0);
    if (bytesLeft(file) < needed) return fail(file, kTruncatedText);
    rowBytes = static_cast<int>(pixelRowBytes);
    stride = static_cast<int>(rowStride);
    height = storedRows = static_cast<int>(rows);
    dataSize = stride * storedRows;
    // height already holds the magnitude, so the row order is kept only here.
    topDown = infoHeader.biHeight < 0;
    layoutKnown = true;
    return true;
}

bool BitmapReader::readPalette(std::FILE* file) {
    palette = new (std::nothrow) unsigned char[kPaletteBytes];
    if (!palette) return fail(file, "Not enough memory to allocate a palette");
    if (std::fread(palette, 1, kPaletteBytes, file) != kPaletteBytes)
        return fail(file, kTruncatedText);
    return true;
}

unsigned char* BitmapReader::readPixelData(std::FILE* file) {
    // A zero-width or zero-height picture gives a dataSize of 0; new[] still returns a block and
    // reading 0 bytes matches, so such a load succeeds.
    unsigned char* raw = new (std::nothrow) unsigned char[dataSize];
    if (!raw) {
        fail(file, kTempMemoryText);
        return nullptr;
    }
    if (std::fread(raw, 1, dataSize, file) != static_cast<size_t>(dataSize)) {
        delete[] raw;
        fail(file, kTruncatedText);
        return nullptr;
    }
    // On success the file is closed here, as readUpToPixels expects.
    std::fclose(file);
    return raw;
}

bool BitmapReader::convertLoaded(const unsigned char* raw, float alpha) {
    return bitCount == 8 ? convert8(raw, alpha) : convert24(raw, alpha);
}

bool BitmapReader::convert24(const unsigned char* raw, float alpha) {
    // Only 24-bit pictures make pure black transparent.
    return convertInto(image, raw, 3, width, height, alphaByte(alpha), true);
}

bool BitmapReader::convert8(const unsigned char* raw, float alpha) {
    return convertInto(image, raw, 1, width, height, alphaByte(alpha), false);
}

unsigned char* BitmapReader::convertRaw24(const unsigned char* raw, int columns, int rows) {
    return convertRawBlock(raw, 3, columns, rows);
}

unsigned char* BitmapReader::convertRaw8(const unsigned char* raw, int columns, int rows) {
    return convertRawBlock(raw, 1, columns, rows);
}

unsigned char* BitmapReader::convertRawBlock(const unsigned char* raw, int bytesPerPixel,
                                             int columns, int rows) {
    unsigned char* block = nullptr;
    // block starts null, so nothing is freed; it stays null when the call is refused, and raw
    // conversions are always opaque.
    convertInto(block, raw, bytesPerPixel, columns, rows, 0xFF, false);
    return block;
}

// Converts the first `columns` pixels of the first `rows` rows of a block laid
// out like the last file (its stride and row order) into RGBA, bottom row
// first. 8-bit pixels index the palette; with blackIsClear a 24-bit pixel of
// pure black gets alpha 0. The target's old block is released.
bool BitmapReader::convertInto(unsigned char*& target, const unsigned char* raw,
                               int bytesPerPixel, int columns, int rows, unsigned char alpha,
                               bool blackIsClear) {
    // The row and byte bounds keep every read inside the stride-spaced rows of the last layout; an
    // 8-bit block also needs the palette, whose 256 four-byte entries cover every index byte.
    bool fitsLayout = layoutKnown && raw && columns >= 0 && rows >= 0 && rows <= storedRows &&
                      static_cast<int64_t>(columns) * bytesPerPixel <= rowBytes &&
                      (bytesPerPixel == 3 || palette);
    if (!fitsLayout) {
        status = kLayoutText;
        return false;
    }
    // The old block is freed only once the request passes, so a refused call leaves it in place.
    delete[] target;
    target = new (std::nothrow) unsigned char[static_cast<size_t>(columns) * rows * 4];
    if (!target) {
        status = kImageMemoryText;
        return false;
    }
    // Rows of no pixels hold nothing to convert; a zero-width header may
    // still claim two billion of them.
    if (columns == 0) return true;
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
        const unsigned char* in = raw + static_cast<size_t>(fileRow) * stride;
        // With 4 rows stored top-down, stored row 0 becomes output row 3.
        int outRow = topDown ? rows - 1 - fileRow : fileRow;
        unsigned char* out = target + static_cast<size_t>(outRow) * columns * 4;
        for (int x = 0; x < columns; ++x, in += bytesPerPixel, out += 4) {
            // Palette entries are ordered blue, green, red like a 24-bit pixel, so one path serves
            // both.
            const unsigned char* bgr = bytesPerPixel == 1 ? palette + in[0] * 4 : in;
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
            bool clear = blackIsClear && bgr[0] == 0 && bgr[1] == 0 && bgr[2] == 0;
            out[3] = clear ? 0 : alpha;
        }
    }
    return true;
}
