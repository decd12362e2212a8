// Decodes picture files for the program, which starts it beside itself and
// sends it files' bytes on the descriptor it serves (ChildProcessWorker):
// whole images for imports, textures and brush textures, thumbnails for
// the asset palette. It ends when the program closes its end.
#include "BrushTextureImage.h"
#include "ChildProcessRun.h"
#include "PictureReaderProcess.h"
#include "PictureThumbnail.h"

namespace {

std::string answer(const std::string& request) {
    if (!request.empty() && request[0] == PictureReaderProcess::decodeKind)
        return PictureReaderProcess::decodeAnswer(request);
    if (!request.empty() && request[0] == brushTextureKind) return greyTextureAnswer(request);
    if (!request.empty() && request[0] == PictureReaderProcess::textureKind)
        return PictureReaderProcess::textureAnswer(request);
    if (!request.empty() && request[0] == PictureReaderProcess::thumbnailKind) return PictureThumbnail::answer(request);
    return {};
}

} // namespace

int main() { serveChildRequests(childRequestsFd, &answer); }
