#include "TileArray.h"
#include "Tile.h"

TileArray::~TileArray() = default;
