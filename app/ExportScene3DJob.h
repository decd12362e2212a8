#pragma once
#include "ExportJob.h"

class ModelExportBaseSettings;

// Hands the stages of the run's panels to the USD or Alembic export
// plug-in, which writes the scene file. A missing plug-in is named in the
// error text and nothing is written; the plug-in reports its own progress
// and errors through the worker.
class ExportScene3DJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("exportScene3DGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.exportScene3DGroupBox; }
    void run(ExportContext& context) override;

    // The plug-in's options for the file type index: USD (0) or Alembic in
    // the Ogawa (1, and any other) or HDF5 (2) layout.
    static std::unique_ptr<ModelExportBaseSettings> settings(const ExportOptions& options);
};
