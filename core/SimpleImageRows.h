#pragma once
#include "SimpleImage.h"
#include <tbb/parallel_for.h>

// Helpers shared by the SimpleImage source files.
namespace SimpleImageRows {

inline G3D::uint64 pixelCount(const SimpleImage& img) { return G3D::uint64(img.width) * G3D::uint64(img.height); }

// Rows run in parallel; a single row stays on the calling thread.
template <class Body>
void forEachRow(int rows, const Body& body) {
    if (rows <= 0) return;
    if (rows == 1) {
        body(0);
        return;
    }
    tbb::parallel_for(0, rows, [&](int y) { body(y); });
}

} // namespace SimpleImageRows
