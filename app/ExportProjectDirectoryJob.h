#pragma once
#include "ExportJob.h"

// Copies the project's folder (project file, panel files, assets, every
// subfolder; hidden entries left out) to the export folder under the
// project copy name. The copy is made in a temporary folder beside the
// destination and moved into place only when every file arrived, so a
// failed copy leaves the destination as it was. Into an existing folder
// the project's files replace their namesakes; every other file stays.
class ExportProjectDirectoryJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("exportProjectGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.exportProjectGroupBox; }
    int progressSteps(int) const override { return 1; }
    void run(ExportContext& context) override;

    // Copies the contents of `source` into `destination` (made when
    // missing), subfolders first; links to folders are not followed. False
    // at the first folder or file that cannot be made, with its reason in
    // `error`.
    static bool copyDirectory(const QString& source, const QString& destination, std::string& error);
};
