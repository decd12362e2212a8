#pragma once
#include <cstdint>

// The kind of a stage entry; also the tag in front of each entry record of
// the stage section of a panel file.
enum StageEntryType : int32_t {
    StageEntryTypeModel = 1,
    StageEntryTypeNull = 2,
    StageEntryTypeCamera = 3,
    StageEntryTypeLight = 4,
    StageEntryTypeDecal = 5,
};
