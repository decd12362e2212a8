#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

std::shared_ptr<SimpleImage> filled(int w, int h, int c, unsigned char seed = 1) {
    auto img = std::make_shared<SimpleImage>(w, h, c);
    for (G3D::uint64 i = 0; i < img->size; ++i) img->data[i] = (unsigned char)(seed + i * 7);
    return img;
}

} // namespace

TEST(SimpleImage, AllocatorAlignsAndRefusesWhatItCannotHold) {
    unsigned char* p = SimpleImage::allocateBuffer(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    SimpleImage::releaseBuffer(p);
    EXPECT_EQ(SimpleImage::allocateBuffer(0), nullptr);
    EXPECT_EQ(SimpleImage::allocateBuffer(SimpleImage::maxBufferBytes + 1), nullptr);
    SimpleImage::releaseBuffer(nullptr);
}

TEST(SimpleImage, ConstructorsSetSizeAndOwnership) {
    SimpleImage empty;
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0u);
    EXPECT_EQ(empty.width, 0);
    EXPECT_FALSE(empty.rowsPadded);
    EXPECT_TRUE(empty.isChannelBlank(0));
    EXPECT_EQ(empty.memSize(), sizeof(SimpleImage));

    SimpleImage rgba(3, 2, 4);
    EXPECT_EQ(rgba.size, 24u);
    EXPECT_EQ(rgba.channels(), 4);
    EXPECT_EQ(SimpleImage(5, 4, 1).channels(), 1);
    EXPECT_EQ(SimpleImage(5, 4, 3).channels(), 3);

    // Adopting keeps the very pointer; copying makes a private buffer.
    unsigned char* buffer = SimpleImage::allocateBuffer(6);
    std::memset(buffer, 9, 6);
    {
        SimpleImage adopted(buffer, 6, 3, 2, false);
        EXPECT_EQ(adopted.data, buffer);
        SimpleImage copied(buffer, 6, 3, 2, true);
        EXPECT_NE(copied.data, buffer);
        buffer[0] = 1;
        EXPECT_EQ(copied.data[0], 9);
        const unsigned char* constBuffer = buffer;
        SimpleImage constCopy(constBuffer, 6, 3, 2);
        EXPECT_NE(constCopy.data, buffer);
        EXPECT_EQ(constCopy.data[0], 1);
    } // adopted releases the buffer; ASan would report a leak or double free

    // Copying no bytes keeps the width and height given, for both copying forms.
    SimpleImage none(static_cast<unsigned char*>(nullptr), 0, 7, 5, true);
    SimpleImage constNone(static_cast<const unsigned char*>(nullptr), 0, 7, 5);
    for (const SimpleImage* image : {&none, &constNone}) {
        EXPECT_EQ(image->data, nullptr);
        EXPECT_EQ(image->size, 0u);
        EXPECT_EQ(image->width, 7);
        EXPECT_EQ(image->height, 5);
    }
}

// Sizes that do not fit one buffer, or that would overflow 32 bits, give an
// empty image instead of a short buffer.
TEST(SimpleImage, ImpossibleSizesGiveAnEmptyImage) {
    struct Case {
        int w, h, c;
    } cases[] = {
        {INT_MAX, INT_MAX, 4}, {65536, 65536, 4}, {46341, 46341, 1}, {-1, 10, 4}, {10, -3, 1}, {10, 10, -4},
    };
    for (const Case& c : cases) {
        SimpleImage img(c.w, c.h, c.c);
        EXPECT_EQ(img.data, nullptr) << c.w << "x" << c.h << "x" << c.c;
        EXPECT_EQ(img.size, 0u);
        EXPECT_EQ(img.width, 0);
        EXPECT_EQ(img.height, 0);
        EXPECT_TRUE(img.isChannelBlank(0));
    }
    SimpleImage zeroWide(0, 5, 4);
    EXPECT_EQ(zeroWide.size, 0u);
    EXPECT_EQ(zeroWide.channels(), 0);

    unsigned char byte = 0;
    SimpleImage tooBigCopy(&byte, SimpleImage::maxBufferBytes + 1, 1, 1, true);
    EXPECT_EQ(tooBigCopy.data, nullptr);
    EXPECT_EQ(tooBigCopy.size, 0u);
}

TEST(SimpleImage, CopiesArePrivate) {
    auto src = filled(3, 2, 4);
    src->rowsPadded = true;

    SimpleImage copy(*src);
    EXPECT_TRUE(copy.rowsPadded);
    ASSERT_NE(copy.data, src->data);
    EXPECT_EQ(std::memcmp(copy.data, src->data, 24), 0);

    // Assignment replaces the target's pixels but keeps its rowsPadded.
    SimpleImage target(7, 7, 1);
    target = *src;
    EXPECT_FALSE(target.rowsPadded);
    EXPECT_EQ(target.size, 24u);
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(target.height, 2);
    ASSERT_NE(target.data, src->data);
    src->data[0] ^= 0xff;
    target.data[1] ^= 0xff;
    EXPECT_NE(target.data[0], src->data[0]);
    EXPECT_NE(target.data[1], src->data[1]);

    target = target; // self-assignment keeps the pixels
    EXPECT_EQ(target.size, 24u);
    ASSERT_NE(target.data, nullptr);

    // An empty source with dimensions copies the numbers but no buffer.
    SimpleImage hollow;
    hollow.width = 4;
    hollow.height = 5;
    SimpleImage fromHollow(hollow);
    EXPECT_EQ(fromHollow.data, nullptr);
    EXPECT_EQ(fromHollow.width, 4);
    EXPECT_EQ(fromHollow.height, 5);
    target = hollow;
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.size, 0u);
    EXPECT_EQ(target.width, 4);
}

// An image whose buffer is missing, whose sides give no channel count, or a
// channel before the first byte has nothing to read: blank, without a read.
TEST(SimpleImage, ChannelBlankOfUnusableImages) {
    SimpleImage noBuffer;
    noBuffer.width = noBuffer.height = 2;
    noBuffer.size = 16; // as left by a copy that could not allocate
    SimpleImage noSides(2, 2, 4);
    std::fill(noSides.data, noSides.data + noSides.size, 200);
    noSides.width = 0;
    SimpleImage full(2, 2, 4);
    std::fill(full.data, full.data + full.size, 200);
    struct Case {
        const char* what;
        const SimpleImage* image;
        int channel;
    } cases[] = {{"no buffer", &noBuffer, 3}, {"no sides", &noSides, 0}, {"channel -1", &full, -1}};
    for (const Case& c : cases) EXPECT_TRUE(c.image->isChannelBlank(c.channel)) << c.what;
    noBuffer.size = 0;
}

TEST(SimpleImage, ChannelBlankAndClear) {
    SimpleImage img(3, 2, 4);
    for (int i = 0; i < 24; ++i) img.data[i] = (i % 4 == 3) ? 0 : 200;
    EXPECT_TRUE(img.isChannelBlank(3));
    EXPECT_FALSE(img.isChannelBlank(0));

    img.data[7] = 10;
    img.data[19] = 1;
    EXPECT_FALSE(img.isChannelBlank(3));
    unsigned char ignore[24] = {};
    ignore[7] = 1;
    EXPECT_FALSE(img.isChannelBlank(3, ignore));
    ignore[19] = 1;
    EXPECT_TRUE(img.isChannelBlank(3, ignore));
    ignore[19] = 2; // only 1 means "ignore"
    EXPECT_FALSE(img.isChannelBlank(3, ignore));

    img.clear();
    EXPECT_EQ(img.size, 24u);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    for (int i = 0; i < 24; ++i) ASSERT_EQ(img.data[i], 0) << i;
    SimpleImage().clear();
}
