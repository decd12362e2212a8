#pragma once
#include "G3D/Color3.h"
#include <QColor>
#include <QString>
#include <memory>
#include <string>

class QUrl;

// The dialogs the colour widgets open: the program shows Qt's, tests answer
// them themselves.
class ColorSwatchDialogs {
public:
    enum class ImportMode { Cancel, Append, Replace };

    virtual ~ColorSwatchDialogs();

    // The dialog the program's widgets use: the one installed last, or the
    // Qt one.
    static ColorSwatchDialogs& current();
    // Null puts the Qt one back.
    static void setCurrent(std::shared_ptr<ColorSwatchDialogs> dialogs);

    // A label and a colour to edit; false when cancelled.
    virtual bool editColorSwatch(const QString& title, std::string& label, G3D::Color3& color) = 0;
    // A colour to choose, starting at `initial`; false when cancelled.
    virtual bool pickColor(const QColor& initial, QColor& chosen) = 0;
    // Whether an import appends to or replaces a library that is not empty.
    virtual ImportMode askImportMode() = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

// The dialogs as a person sees them.
class QColorSwatchDialogs : public ColorSwatchDialogs {
public:
    bool editColorSwatch(const QString& title, std::string& label, G3D::Color3& color) override;
    bool pickColor(const QColor& initial, QColor& chosen) override;
    ImportMode askImportMode() override;
    void openUrl(const QUrl& url) override;
};
