#pragma once
#include "QuillCoreExport.h"
#include <memory>
#include <vector>

class Tile;

// Tiles of one quadrant as old layer records stored them: columns of rows,
// null where a record had no tile.
class QUILLCORE_API TileArray {
public:
    virtual ~TileArray();

    std::vector<std::vector<std::shared_ptr<Tile>>> columns;
};
