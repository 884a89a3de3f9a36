/*
 * Encodes an RgbaImage to PNG bytes in memory through libpng and saves them. encode sets up the
 * libpng structures, encodeRows makes the libpng calls under one setjmp and appends the output to
 * a vector, and writeFile reports a failed encoding before writing.
 */
#include "pngwriter.h"

#include "binaryfile.h"

#include <png.h>

#include <iostream>

namespace assetgen {

namespace {

// The write callback: the io pointer is the vector given to png_set_write_fn, and each chunk
// libpng emits is appended to its end.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// libpng needs setjmp for its errors; kept apart from any C++ object that has
// a destructor, so a longjmp skips nothing.
bool encodeRows(png_structp png, png_infop info, const RgbaImage& image, std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendToVector, noFlush);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // Rows go out row 0 first, so the file keeps the image's row order.
    const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.bytes().data() + y * rowBytes));
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<uint8_t> PngWriter::encode(const RgbaImage& image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error longjmps back and makes encodeRows return false. The structures are destroyed
    // either way, and partial output is cleared, so an empty result means failure.
    bool ok = info && encodeRows(png, info, image, &out);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        out.clear();
    return out;
}

bool PngWriter::writeFile(const std::string& path, const RgbaImage& image) {
    std::vector<uint8_t> bytes = encode(image);
    if (bytes.empty()) {
        std::cout << "asset_generator: cannot encode " << path << std::endl;
        return false;
    }
    return BinaryFile::write(path, bytes);
}

} // namespace assetgen
