#pragma once
#include "QuillCoreExport.h"
#include "ChildProcessRun.h"
#include "G3D/platform.h"
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Outside image files are decoded in the picture reader program
// (QuillmerePictureReader, beside the program), not in the program's own
// process: a decoder that never returns on a hostile file cannot be stopped
// mid-decode, and one that crashes would end the program. Past its time
// limit the reader is killed and the file refused.
namespace G3D {
class Image;
}

namespace PictureReaderProcess {

// The reader's file name, in the program's folder.
inline constexpr const char* program = "QuillmerePictureReader";

// The first byte of a request says what is asked.
inline constexpr char decodeKind = 'D';
inline constexpr char thumbnailKind = 'T';
inline constexpr char textureKind = 'X';

// A decode's request is its kind, then the file's bytes. Its answer is
// the width and height (two uint32), then w x h BGRA pixels, rows top-down;
// or 0 x 0, then why the file could not be decoded.
QUILLCORE_API std::string decodeAnswer(const std::string& request);

// Pixels asked of the reader: a request of `kind`, then an image file's
// bytes, after our own header checks here. Its answer is the width and
// height (two uint32), then w x h x `bytesPerPixel` bytes, rows top-down,
// read to where `allocate` says (null when there is no memory); or 0 x 0,
// then why. Nothing in the answer is taken on trust. False, with the reason
// or what failed in `error`.
QUILLCORE_API bool askForPixels(char kind, const unsigned char* bytes, G3D::uint64 n, int bytesPerPixel,
                                const std::function<unsigned char*(int width, int height)>& allocate,
                                std::string& error);
// An answer that says why: `head` zero bytes, then the reason.
QUILLCORE_API std::string reasonAnswer(size_t head, const std::string& reason);

// Decodes an image file's bytes in the reader, with the checks the decode
// in this process applies (SimpleImage::decodeImageFile) made there and
// what comes back checked again here. A buffer of w x h x 4 bytes from
// SimpleImage::allocateBuffer, or null with the reason in `error`: the
// decoder's own, or that the reader took too long, failed or could not
// be started, with what to do.
QUILLCORE_API unsigned char* decode(const unsigned char* bytes, G3D::uint64 n, int& width, int& height,
                                    std::string& error);

// A texture's decode (G3D::Image::fromMemory): the file name's length (a
// uint32), the name, then the file's bytes. Its answer is the width,
// height and pixel format (three uint32; format 0 for none), then the rows
// packed; or no format, then the reason.
QUILLCORE_API std::string textureRequest(const void* bytes, size_t n, const std::string& filename);
QUILLCORE_API std::string textureAnswer(const std::string& request);
// G3D::Image::fromFile's decoder in this program (set when this library
// loads): the texture decoded in the reader, the answer checked here.
// Throws G3D::Image::Error as the decode does, or with what failed.
QUILLCORE_API std::shared_ptr<G3D::Image> decodeTexture(const void* bytes, size_t n, const std::string& filename);

// Runs a request of any kind on a reader of its own, waiting at most the
// time limit: its answer's first `head` bytes, the rest read to where
// `place` says (ChildProcessWorker::run). False, with what failed and what
// to do in `error`, when the reader took too long, failed, answered what
// `place` refused or could not be started.
QUILLCORE_API bool ask(const std::string& request, size_t head, const ChildProcessWorker::Placer& place,
                       std::string& error);

// The time a decode may take (30 s unless set).
QUILLCORE_API void setTimeLimit(std::chrono::milliseconds limit);
QUILLCORE_API std::chrono::milliseconds timeLimit();
// Another reader program and its arguments, for tests; an empty path
// gives back the one beside the program. Readers started before keep
// their program until they end.
QUILLCORE_API void setProgram(const std::string& path, const std::vector<std::string>& arguments = {});
// Readers started so far (each serves many decodes).
QUILLCORE_API int readersStarted();

} // namespace PictureReaderProcess
