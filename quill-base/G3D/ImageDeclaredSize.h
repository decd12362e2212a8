#pragma once
#include "G3D/platform.h"
#include <cstddef>

namespace G3D {

// What an image file declares of its size, read before anything is decoded,
// so that no small file can make a decoder ask for much: uncompressed
// formats must hold every declared pixel, compressed ones may not declare
// more than their format could inflate to (formats without a firm ratio get
// a generous one).
struct DeclaredImageSize {
    enum Verdict {
        Fits,
        Undecodable,  // the header-only decode failed
        Unreadable,   // the size could not be read
        Empty,        // no pixels
        TooLarge,     // beyond the caller's limits
        TooShort,     // more pixels than the bytes could hold
        Damaged,      // a length or offset in the header reaches past the file
        TooManyScans, // a JPEG of more scans than maxJpegScans
    };
    Verdict verdict = Unreadable;
    uint64 width = 0, height = 0;
    uint64 scans = 0; // of a JPEG
};

// The most scans a JPEG may have: the decoder passes over the whole image
// for each, and encoders write at most a few dozen (libjpeg-turbo's own
// tools stop at 500).
constexpr uint64 maxJpegScans = 500;

// The start-of-scan markers of a JPEG's bytes, the scans' coded data passed
// over, up to the end-of-image marker or the first bytes that are no marker.
uint64 jpegScanCount(const unsigned char* bytes, uint64 n);

// `format` is a FREE_IMAGE_FORMAT value; `maxSide` and `maxPixels` are the
// largest image the caller takes. Every header is read by our own rules;
// formats we have no rules for are Unreadable.
DeclaredImageSize readDeclaredImageSize(const unsigned char* bytes, uint64 n, int format, uint64 maxSide,
                                        uint64 maxPixels);

// The formats read as textures (FREE_IMAGE_FORMAT values); no other reaches
// a decoder.
bool isTextureImageFormat(int format);

// Unpacks one PackBits row (the run-length rows of layered-image files) of
// `srcSize` bytes into exactly `width` bytes at `dst`, or only checks it
// when `dst` is null. False when a packet reaches past the source or the
// row, or the row comes out short: nothing is read or written outside.
bool unpackBitsRow(const unsigned char* src, size_t srcSize, unsigned char* dst, size_t width);

// Whether a JPEG of `bytes` can hold a w x h image: every 8 x 8 block of a
// complete JPEG takes at least one bit.
bool jpegCanHold(uint64 w, uint64 h, uint64 bytes);

} // namespace G3D
