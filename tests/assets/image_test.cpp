#include "assets/image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ImageRecord, FreshRecordIsEmpty) {
    Image picture;
    EXPECT_EQ(picture.getWidth(), 0);
    EXPECT_EQ(picture.getHeight(), 0);
    EXPECT_EQ(picture.getFormat(), 0);
    EXPECT_EQ(picture.getPixels(), nullptr);
}

// Records that show a buffer they did not take must not free it: the one
// that took it still reads it afterwards (checked under AddressSanitizer).
TEST(ImageRecord, BorrowedPixelsOutliveTheBorrower) {
    Image* owner = new Image();
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(4));
    buffer[3] = 77;
    owner->takePixels(buffer);
    Image* borrowers = new Image[2];
    borrowers[0].setPixels(owner->getPixels());
    borrowers[1].setPixels(owner->getPixels());
    delete[] borrowers;
    EXPECT_EQ(owner->getPixels()[3], 77);
    delete owner;
}

} // namespace
