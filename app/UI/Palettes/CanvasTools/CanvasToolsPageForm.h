#pragma once
#include <QMargins>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <string>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPaletteWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Pieces the canvas tool option pages build their forms from.
namespace canvastoolspage {

// Style sheets that make two adjacent buttons read as one segmented control.
inline constexpr const char* leftSegmentSheet = "border-top-right-radius: 0px; border-bottom-right-radius: 0px;";
inline constexpr const char* rightSegmentSheet = "border-top-left-radius: 0px; border-bottom-left-radius: 0px;";
// The grey of the pages' section labels.
inline constexpr const char* sectionLabelSheet = "color: #dadada;";

// A checked check box 37 pixels in from the left, in a row of its own.
QCheckBox* checkRow(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text);
// A checkable button with its text beside the icon, at least `minimum`
// large and at most `minimum.width()` wide.
QToolButton* modeButton(QWidget* parent, const char* name, const QString& text, const char* icon,
                        QSize minimum = QSize(100, 22));
// A row of spacing 0 with the widgets centred between expanding spacers.
QHBoxLayout* centredRow(const char* name, std::initializer_list<QWidget*> widgets);
QLabel* label(QWidget* parent, const char* name, const QString& text);
// The squared inner corners of a segmented pair.
void segmentPair(QWidget* left, QWidget* right);
// On dense screens the button's icon becomes the resource's "@2x" picture.
void denseIcon(QAbstractButton* button, const char* icon);
// The control's What's This help.
void setRichTip(QWidget* widget, const QString& title, const QString& text, const QString& helpPage);
void setRichTip(std::initializer_list<QWidget*> widgets, const QString& title, const QString& text,
                const QString& helpPage);

// A check box 200 pixels wide, centred in a row of its own.
QCheckBox* centredCheckRow(QWidget* parent, QVBoxLayout* layout, const char* rowName, const char* name,
                           const QString& text);
// A section's collapse button, text beside the icon.
QToolButton* sectionButton(QWidget* parent, const char* name, const QString& text);
// A section's raised frame with a vertical layout of spacing 4 and the
// given margins.
QFrame* sectionFrame(QWidget* parent, const char* name, const char* layoutName, QVBoxLayout*& layout,
                     QMargins margins = QMargins(1, 4, 1, 4));

// The pages' own keys live in "UI/" + workspace + "/" + the palette's title.
QString settingsGroup(const QPaletteWidget* palette, const std::string& workspace);
// The target panels section's open state under "showTargetPanelSettings",
// with the log line `operation` + " " + the group; loading keeps `flag`
// when nothing is stored.
void loadTargetPanelsFlag(const char* operation, const QPaletteWidget* palette, const std::string& workspace,
                          bool& flag);
void saveTargetPanelsFlag(const char* operation, const QPaletteWidget* palette, const std::string& workspace,
                          bool flag);

} // namespace canvastoolspage
