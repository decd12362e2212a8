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

// The SHA-256 of `bytes`, in lower-case hex.
QUILLCORE_API std::string sha256Hex(const std::string& bytes);

// "sha256=" and the hash of the record's bytes on a line of its own, then
// the dump: what the program writes for the stage in memory and what the
// check of a saved panel prints, so the two never differ in form.
QUILLCORE_API std::string text(const Stage& stage);
// Reads `record` (the bytes `bytes` gives) into `stage`; false when it
// does not read.
QUILLCORE_API bool readInto(Stage& stage, const std::string& record);
// The text of the stage a read of this one's record gives back, which
// lists the top entries in uuid order: what a saved panel's check prints.
QUILLCORE_API std::string textAsRead(const Stage& stage);

} // namespace StageRecord
