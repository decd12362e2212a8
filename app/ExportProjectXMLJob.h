#pragma once
#include "ExportJob.h"
#include <map>
#include <memory>
#include <string>

class Panel;
class Project;
class QXmlStreamWriterPlus;

// Writes the project as one XML document ("qmpxml", version 2): its paths,
// asset libraries, settings and panel timing, then every exported panel
// with its texts, canvas size and 3D stage. Only written, never read back;
// tests/app/data/qmpxml.rng describes it for other tools.
class ExportProjectXMLJob : public ExportJob {
public:
    QString groupBoxName() const override { return QStringLiteral("exportProjectXMLGroupBox"); }
    bool chosen(const ExportOptions& options) const override { return options.exportProjectXMLGroupBox; }
    void run(ExportContext& context) override;

    // The project file's name without folder and last extension.
    static std::string documentName(const std::string& projectPath);
    // Everything up to and including the start of "panels".
    static void writeProjectXMLStart(QXmlStreamWriterPlus& writer, Project& project,
                                     const std::map<std::string, bool>& exportSet);
    // One "panel" element; nothing for a null panel.
    static void writeProjectXMLPanel(QXmlStreamWriterPlus& writer, const std::shared_ptr<Panel>& panel);
    // The panel's "stage": empty when the stage is not in memory.
    static void writeProjectXMLStage(QXmlStreamWriterPlus& writer, Panel& panel);
    // Closes "panels", "document" and "qmpxml".
    static void writeProjectXMLEnd(QXmlStreamWriterPlus& writer);
};

// A braced uuid as the document names it: without the braces, upper case.
std::string uuidToXMLId(const std::string& uuid);
