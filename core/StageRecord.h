#pragma once
#include "QuillCoreExport.h"
#include <string>

class Stage;

// A stage as the panel file keeps it, for comparing the stage in memory
// with one read back from disk: the bytes of its record, and a dump that a
// person can read of what the record holds.
namespace StageRecord {

// The record's bytes, as the panel file stores them (before compression);
// empty when the stage cannot be written.
QUILLCORE_API std::string bytes(const Stage& stage);

// One line a fact, in a fixed order: every entry by uuid with its type,
// label, parent, translation, rotation, scale, material and model file;
// the materials; the selection in its order; the selected material.
QUILLCORE_API std::string dump(const Stage& stage);

} // namespace StageRecord
