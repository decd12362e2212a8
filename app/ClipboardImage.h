#pragma once
#include <memory>

class QImage;
class QMimeData;
class SimpleImage;

// What the program remembers of the last image it put on the clipboard
// itself: a later paste in place trusts a clipboard image only when it has
// exactly the remembered size. One per process, like the clipboard.
struct ClipboardImageRecord {
    bool own = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static ClipboardImageRecord& current();
    void reset() { *this = ClipboardImageRecord(); }
    // The program's own image at its recorded place, by size.
    bool matches(int imageWidth, int imageHeight) const { return own && imageWidth == width && imageHeight == height; }
};

// The pixels of a clipboard image, which may come from any program, as
// RGBA rows for a new layer. Null for an empty image and when the pixels
// cannot be had.
std::shared_ptr<SimpleImage> simpleImageFromClipboard(const QImage& image);

// The image of clipboard data, decoded only from bytes of a kind we read
// whose header passes our checks (`checkedImageFromBytes`): Qt's own
// conversion would hand any image/* bytes another program offers to its
// decoders. An image put on the clipboard in this process is taken as it
// is. Null when there is none or every offered form is refused.
QImage checkedClipboardImage(const QMimeData* data);
