#pragma once
#include "PaletteTestSupport.h"
#include "TempDir.h"
#include "UI/Colors/ColorSwatchDialogs.h"
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class ColorSwatch;
class QMimeData;
class QWidget;

// The application as the colour widgets see it: the colour and tool
// notifications reach every registered palette, as the program's do.
class ColorApp : public UIApplication {
public:
    void updateColor() override;
    void updateTools() override;
};

// Dialogs answered by the test: each takes the next scripted answer and is
// recorded.
class ScriptedColorDialogs : public ColorSwatchDialogs {
public:
    struct Edit {
        bool accept = true;
        std::string label;
        G3D::Color3 color;
    };
    std::deque<Edit> edits;
    std::deque<QColor> picks; // an invalid colour cancels
    std::deque<ImportMode> importModes;
    std::vector<QString> editTitles;
    std::vector<std::string> editedLabels; // the label each edit dialog was given
    std::vector<QColor> pickInitial;
    std::vector<QUrl> opened;
    int importQuestions = 0;

    bool editColorSwatch(const QString& title, std::string& label, G3D::Color3& color) override;
    bool pickColor(const QColor& initial, QColor& chosen) override;
    ImportMode askImportMode() override;
    void openUrl(const QUrl& url) override { opened.push_back(url); }
};

// Every colour widget test: the application above, settings in a private
// folder, scripted dialogs, the program log captured.
class ColorTest : public ::testing::Test {
protected:
    ColorTest();
    ~ColorTest() override;

    std::string log() const { return m_log.str(); }
    // Shows the widget in a window of its own and waits until it is exposed.
    static void showAndWait(QWidget* widget);

    quilltest::TempDir settingsDir{"quill-color-settings"};
    ColorApp app;
    std::shared_ptr<ScriptedColorDialogs> dialogs = std::make_shared<ScriptedColorDialogs>();

private:
    std::ostringstream m_log;
    std::ostream* m_savedOut;
};

// Mime data holding a colour payload of the swatch.
QMimeData* colorMimeData(const ColorSwatch& swatch);
// Delivers a drop of the data at the widget's position, as the window
// system does after a drag enter and move; returns whether it was accepted.
bool dropOn(QWidget* widget, const QPoint& pos, QMimeData* data);
