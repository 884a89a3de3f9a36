#pragma once
// Loads picture files through DevIL into Image records, always as RGBA with
// one unsigned byte per channel.

class Image;

class ImageLoader {
public:
    unsigned int imageName; // DevIL's name of the picture being loaded

    ImageLoader();

    // Returns a new record that the caller owns. A file that cannot be read
    // or decoded is reported on the console and yields a single opaque white
    // pixel, so the caller can still make a texture from it. So does a
    // picture larger than 4096 x 4096 RGBA pixels: DevIL takes the memory a
    // file's header claims, and the loader bounds what it may take.
    Image* loadImage(const char* path);

private:
    bool copyBoundImage(Image* picture);
};
