#pragma once
#include "ModelBaseParser.h"

class QMEStageModelEntry;

// Reads a .qme model file: a 1024-byte header block (magic "QME...", the
// data block's length) and one compressed model-entry record.
class QUILLCORE_API ModelQmeParser : public ModelBaseParser {
public:
    std::shared_ptr<G3D::ArticulatedModel> load(const std::string& path, std::string& error) override;

    // Writes entry as a .qme file (beside path first, moved into place when
    // complete). False when it cannot be written.
    static bool save(const std::string& path, const QMEStageModelEntry& entry, std::string& error);
};
