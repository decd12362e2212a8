/*
 * Hands image bytes to a separate reader process and checks what comes back before it reaches the
 * caller. `askForPixels` and `decodeTexture` build a request and a placer, and `ask` runs them on
 * a worker borrowed from a shared, mutex-guarded list. The placer sees the answer's head first and
 * picks where the rest is read: a pixel buffer or a reason string. `decodeAnswer` and
 * `textureAnswer` build the matching answers, so the byte layouts on the two sides must change
 * together. The time limit and the count of started readers are atomics outside that mutex.
 */
#include "PictureReaderProcess.h"
#include "ChildProcessRun.h"
#include "G3D/Image.h"
#include "G3D/ImageFormat.h"
#include "ImageFileIO.h"
#include "SimpleImage.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// The width and height before an answer's pixels or text.
constexpr size_t headBytes = 2 * sizeof(uint32_t);
// A reason is a sentence or two; more is no answer of the reader's.
constexpr size_t longestReason = 4096;
// Readers kept waiting between decodes; more run only while more threads
// decode at once.
constexpr size_t keptReaders = 4;

std::atomic<int64_t> limitMs{30000};
std::atomic<int> started{0};

// `lock` guards the other three fields. A worker in use is not in `idle`: its unique_ptr has moved
// to the thread that took it, so no two threads share one.
struct Readers {
    std::mutex lock;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::unique_ptr<ChildProcessWorker>> idle;
};

Readers& readers() {
    static Readers all;
    return all;
}

// Takes the most recently returned worker, or makes one when none is idle. The program path and
// arguments are read under the lock because `setProgram` may replace them from another thread.
std::unique_ptr<ChildProcessWorker> takeReader() {
    Readers& r = readers();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!r.idle.empty()) {
        std::unique_ptr<ChildProcessWorker> worker = std::move(r.idle.back());
        r.idle.pop_back();
        return worker;
    }
    const std::string path = r.program.empty() ? programBesideThisOne(PictureReaderProcess::program) : r.program;
    return std::make_unique<ChildProcessWorker>(path, r.arguments);
}

void keepReader(std::unique_ptr<ChildProcessWorker> worker) {
    Readers& r = readers();
    // Declared before the guard, so it is destroyed after the mutex is released: dropping a
    // surplus worker does not hold up other threads.
    std::unique_ptr<ChildProcessWorker> extra;
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.idle.size() < keptReaders)
        r.idle.push_back(std::move(worker));
    else
        extra = std::move(worker);
}

// Picks the advice by how the reason begins, so these prefixes must stay in step with the wording
// `ChildProcessWorker::run` gives. A reason that matches none gets the damaged-file advice.
std::string whyNotDecoded(const std::string& reason) {
    const std::string start = "The image could not be decoded: " + reason;
    if (reason.rfind("it took longer", 0) == 0)
        return start + ", so its reader was stopped. The file may be damaged or made to stall its reader; open it "
                       "in another program, save a copy and import that.";
    if (reason.rfind("no child process", 0) == 0 || reason.rfind("no pipe", 0) == 0)
        return start + " for the picture reader " + PictureReaderProcess::program +
               ". Install the program again, so that the reader is beside it.";
    if (reason.rfind("its reader's answer was not", 0) == 0)
        return start + ". The picture reader " + PictureReaderProcess::program +
               " may be damaged; install the program again.";
    return start + ". The file may be damaged; open it in another program, save a copy and import that.";
}

// Where an answer's reason goes: `text`, when its length is a reason's.
char* placeReason(std::string& text, uint64_t length) {
    // A null makes the run fail, so an empty or overlong reason is reported as a bad answer, not
    // passed on as text.
    if (length == 0 || length > longestReason) return nullptr;
    text.resize(size_t(length));
    return text.data();
}

// A format's number in the reader's texture answers; 0 for none.
const G3D::ImageFormat* textureFormats[] = {nullptr,
                                            G3D::ImageFormat::R8(),
                                            G3D::ImageFormat::RGB8(),
                                            G3D::ImageFormat::RGBA8(),
                                            G3D::ImageFormat::R32F(),
                                            G3D::ImageFormat::RGB32F(),
                                            G3D::ImageFormat::RGBA32F()};
// Counts the null entry at 0 too: 7 here, so valid codes are 1 to 6. Both sides index this table,
// so its order is part of the answer format.
constexpr uint32_t textureFormatCount = sizeof textureFormats / sizeof textureFormats[0];

// The comma expression makes the registration run while this variable is initialised; the bool
// itself is never read.
[[maybe_unused]] const bool texturesInReader = (G3D::Image::setFileDecoder(&PictureReaderProcess::decodeTexture), true);

} // namespace

namespace PictureReaderProcess {

bool ask(const std::string& request, size_t head, const ChildProcessWorker::Placer& place, std::string& error) {
    std::unique_ptr<ChildProcessWorker> reader = takeReader();
    // A worker keeps its own running count over many requests, so only the difference is added:
    // one that goes from 1 to 1 adds nothing.
    const int before = reader->started();
    std::string got, reason;
    const bool answered = reader->run(request, std::chrono::milliseconds(limitMs.load()), head, place, got, reason);
    started += reader->started() - before;
    keepReader(std::move(reader));
    if (!answered) error = whyNotDecoded(reason);
    return answered;
}

std::string decodeAnswer(const std::string& request) {
    std::string out, error;
    if (!request.empty()) {
        // Skips the kind byte. The check for an empty request keeps `request.size() - 1` below
        // from wrapping.
        const auto* bytes = reinterpret_cast<const unsigned char*>(request.data()) + 1;
        const auto place = [&](int w, int h) {
            // A 2 x 3 image makes 8 + 2 * 3 * 4 = 32 bytes, with the pixels starting at offset 8.
            // If the decode fails after this, `out` is dropped and a fresh reason answer is built.
            out.resize(headBytes + size_t(w) * size_t(h) * 4);
            const uint32_t size[2] = {uint32_t(w), uint32_t(h)};
            std::memcpy(out.data(), size, headBytes);
            return reinterpret_cast<unsigned char*>(out.data()) + headBytes;
        };
        try {
            if (SimpleImage::decodeImageFile(bytes, request.size() - 1, place, error)) return out;
        } catch (const std::bad_alloc&) {
            error = "There is not enough memory for the image.";
        }
    }
    return reasonAnswer(headBytes, error.empty() ? "The image could not be decoded." : error);
}

std::string reasonAnswer(size_t head, const std::string& reason) {
    std::string out(head, '\0');
    // Cut at the same limit `placeReason` accepts, as a longer reason would be refused on the
    // other side.
    out.append(reason, 0, longestReason);
    return out;
}

bool askForPixels(char kind, const unsigned char* bytes, G3D::uint64 n, int bytesPerPixel,
                  const std::function<unsigned char*(int width, int height)>& allocate, std::string& error) {
    // Our own header rules need no reader: what they refuse costs no trip.
    if (!ImageFileIO::checkImageBytes(bytes, n, error)) return false;
    uint32_t size[2] = {0, 0};
    std::string text;
    bool placed = false, noMemory = false;
    // The pixels must be as many as the size says, within the bound of any
    // image buffer.
    const auto place = [&](const std::string& got, uint64_t rest) -> char* {
        std::memcpy(size, got.data(), headBytes);
        // 0 x 0 marks a reason. The run then counts as answered, and `placed` staying false is
        // what tells the caller's side that no pixels came.
        if (size[0] == 0 && size[1] == 0) return placeReason(text, rest);
        // At 640 x 480 with 4 bytes a pixel, `rest` must be exactly 1228800. The side limit below
        // also keeps the casts to int from changing the value.
        const uint64_t need = uint64_t(size[0]) * size[1] * uint64_t(bytesPerPixel);
        if (size[0] == 0 || size[1] == 0 || size[0] > 0x7fffffffu || size[1] > 0x7fffffffu || rest != need ||
            need > SimpleImage::maxBufferBytes)
            return nullptr;
        unsigned char* pixels = allocate(int(size[0]), int(size[1]));
        // A null here makes `ask` fail with a general message, so this flag lets the real cause
        // replace it.
        noMemory = !pixels;
        placed = pixels;
        return reinterpret_cast<char*>(pixels);
    };
    std::string request(1, kind);
    request.append(reinterpret_cast<const char*>(bytes), size_t(n));
    // This can fail after `allocate` has handed out a buffer, for instance when the pixels stop
    // short. The buffer stays with the caller, who must release it.
    if (!ask(request, headBytes, place, error)) {
        if (noMemory) error = "There is not enough memory for the image.";
        return false;
    }
    if (!placed) {
        error = text.empty() ? "The image could not be decoded." : text;
        return false;
    }
    return true;
}

unsigned char* decode(const unsigned char* bytes, G3D::uint64 n, int& width, int& height, std::string& error) {
    unsigned char* pixels = nullptr;
    const bool decoded = askForPixels(
        decodeKind, bytes, n, 4,
        [&](int w, int h) {
            width = w;
            height = h;
            return pixels = SimpleImage::allocateBuffer(uint64_t(w) * uint64_t(h) * 4);
        },
        error);
    if (decoded) return pixels;
    // `pixels` may already be set when the answer failed later, so it is released here, and the
    // size the callback stored is cleared.
    SimpleImage::releaseBuffer(pixels);
    width = height = 0;
    return nullptr;
}

// For the name "a.png" the kind is at 0, the length 5 at 1 to 4, the name at 5 to 9 and the file's
// bytes from 10. The length is in native byte order, as both processes run on one machine.
std::string textureRequest(const void* bytes, size_t n, const std::string& filename) {
    std::string out(1, textureKind);
    const uint32_t length = uint32_t(filename.size());
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out += filename;
    out.append(static_cast<const char*>(bytes), n);
    return out;
}

std::string textureAnswer(const std::string& request) {
    uint32_t length = 0;
    std::string reason = "The request was malformed";
    if (request.size() >= 1 + sizeof length) {
        std::memcpy(&length, request.data() + 1, sizeof length);
        // Subtracts from the size already checked above instead of adding to `length`, so a huge
        // length cannot wrap round and pass.
        if (request.size() - 1 - sizeof length >= length) {
            const std::string name = request.substr(1 + sizeof length, length);
            const size_t at = 1 + sizeof length + length;
            try {
                const std::shared_ptr<G3D::Image> image =
                    G3D::Image::fromMemory(request.data() + at, request.size() - at, name);
                // Formats are compared by pointer, starting past the null entry. A format not in
                // the table leaves `code` at `textureFormatCount`.
                uint32_t code = 1;
                while (code < textureFormatCount && textureFormats[code] != image->format()) ++code;
                if (code < textureFormatCount) {
                    const uint32_t head[3] = {uint32_t(image->width()), uint32_t(image->height()), code};
                    // Only the pixel bytes of each row are appended, so the answer is packed
                    // whatever the spacing of the image's rows.
                    const size_t row = size_t(image->width()) * size_t(image->format()->bytesPerPixel());
                    std::string out(reinterpret_cast<const char*>(head), sizeof head);
                    out.reserve(sizeof head + row * size_t(image->height()));
                    for (int y = 0; y < image->height(); ++y)
                        out.append(static_cast<const char*>(image->pixels()->row(y)), row);
                    return out;
                }
                reason = "Unsupported pixel format";
            } catch (const G3D::Image::Error& e) {
                reason = e.reason;
            } catch (const std::bad_alloc&) {
                reason = "Out of memory";
            }
        }
    }
    // The twelve zero bytes put format 0 in the third number, which `decodeTexture` takes as the
    // sign of a reason.
    return reasonAnswer(3 * sizeof(uint32_t), reason);
}

std::shared_ptr<G3D::Image> decodeTexture(const void* bytes, size_t n, const std::string& filename) {
    uint32_t head[3] = {0, 0, 0};
    std::string text;
    std::shared_ptr<G3D::Image> image;
    bool noMemory = false;
    // As for images: the rows must be as many bytes as the size and format
    // say, within the largest side a texture may have. They are read
    // straight into the image's packed rows.
    const auto place = [&](const std::string& got, uint64_t rest) -> char* {
        std::memcpy(head, got.data(), sizeof head);
        if (head[2] == 0) return placeReason(text, rest);
        // The order matters: the format code is checked before it indexes the table, and the sides
        // are bounded before they are multiplied.
        if (head[2] >= textureFormatCount || head[0] == 0 || head[1] == 0 || head[0] > G3D::Image::maxSide ||
            head[1] > G3D::Image::maxSide ||
            rest != uint64_t(head[0]) * head[1] * uint64_t(textureFormats[head[2]]->bytesPerPixel()))
            return nullptr;
        try {
            image = G3D::Image::create(int(head[0]), int(head[1]), textureFormats[head[2]]);
        } catch (const std::bad_alloc&) {
            noMemory = true;
            return nullptr;
        }
        // The answer is read in one run of bytes, so the image's buffer must have exactly that
        // size; padded rows would put pixels in the wrong place.
        if (image->pixels()->size() != rest) return nullptr;
        return static_cast<char*>(image->pixels()->buffer());
    };
    std::string error;
    if (!ask(textureRequest(bytes, n, filename), sizeof head, place, error))
        throw G3D::Image::Error(noMemory ? "Out of memory" : error, filename);
    // The reader answered, but with a reason in place of rows.
    if (!image) throw G3D::Image::Error(text.empty() ? "Unsupported or corrupt image file" : text, filename);
    return image;
}

// Applies from the next `ask`; a run in progress has already read its limit.
void setTimeLimit(std::chrono::milliseconds limit) { limitMs = limit.count(); }

std::chrono::milliseconds timeLimit() { return std::chrono::milliseconds(limitMs.load()); }

void setProgram(const std::string& path, const std::vector<std::string>& arguments) {
    Readers& r = readers();
    // Outlives the guard, so the old idle workers are destroyed after the mutex is released.
    // Emptying `idle` makes the next `takeReader` use the new program.
    std::vector<std::unique_ptr<ChildProcessWorker>> old;
    std::lock_guard<std::mutex> guard(r.lock);
    r.program = path;
    r.arguments = arguments;
    old.swap(r.idle);
}

int readersStarted() { return started.load(); }

} // namespace PictureReaderProcess
