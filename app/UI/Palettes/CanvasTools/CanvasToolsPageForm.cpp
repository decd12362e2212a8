/*
 * Builds the recurring pieces of the canvas tool pages, such as check box rows, mode buttons,
 * section frames and rich help texts, and stores whether the target panel settings are shown. The
 * builders give each widget a parent that owns it, and an object name by which it can be found.
 * Those that take a layout add their row to it; the others leave placing the result to the caller.
 * Loading and saving the flag share settingsGroup, so both use the same settings group.
 */
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/ResourceIcons.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace canvastoolspage {

QCheckBox* checkRow(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    // The fixed spacer indents the box by 37 pixels, and the expanding one after it takes up the
    // spare width so the box stays at the left.
    row->addItem(new QSpacerItem(37, 15, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::LeftToRight);
    // The box starts checked. This happens before the caller has the pointer, so no slot of the
    // caller sees the change.
    box->setChecked(true);
    row->addWidget(box);
    row->addItem(new QSpacerItem(20, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    return box;
}

QToolButton* modeButton(QWidget* parent, const char* name, const QString& text, const char* icon, QSize minimum) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    // A null icon name leaves a button with text only.
    if (icon) button->setIcon(resourceIcon(QString(icon)));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumSize(minimum);
    // Minimum and maximum width are equal, which fixes the width; the height may still grow.
    button->setMaximumWidth(minimum.width());
    return button;
}

// Equal expanding spacers at both ends keep the widgets in the middle. The row has no parent yet,
// so the caller must add it to a layout.
QHBoxLayout* centredRow(const char* name, std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout();
    row->setObjectName(name);
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget* widget : widgets) row->addWidget(widget);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void segmentPair(QWidget* left, QWidget* right) {
    left->setStyleSheet(leftSegmentSheet);
    right->setStyleSheet(rightSegmentSheet);
}

void denseIcon(QAbstractButton* button, const char* icon) {
    // At a ratio of exactly 1.0 the button keeps the icon it already has; at 2.0 it gets the given
    // one.
    if (QApplicationUIServices::devicePixelRatio(button) > 1.0f) button->setIcon(resourceIcon(QString(icon)));
}

void setRichTip(QWidget* widget, const QString& title, const QString& text, const QString& helpPage) {
    // The braces pick the initializer_list overload. Without them this function would call itself
    // without end.
    setRichTip({widget}, title, text, helpPage);
}

void setRichTip(std::initializer_list<QWidget*> widgets, const QString& title, const QString& text,
                const QString& helpPage) {
    QString html;
    toolTipHtml(html, title, text, helpPage);
    // The text is set as What's This help, not as the tool tip, and all widgets of the list share
    // the one string.
    for (QWidget* widget : widgets) widget->setWhatsThis(html);
}

QCheckBox* centredCheckRow(QWidget* parent, QVBoxLayout* layout, const char* rowName, const char* name,
                           const QString& text) {
    auto* row = new QHBoxLayout();
    row->setObjectName(rowName);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // One fixed width lines up the boxes of several centred rows at their left edges, however long
    // their texts are. Unlike checkRow, the box starts unchecked.
    box->setFixedWidth(200);
    row->addWidget(box);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    return box;
}

QToolButton* sectionButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(text);
    return button;
}

QFrame* sectionFrame(QWidget* parent, const char* name, const char* layoutName, QVBoxLayout*& layout,
                     QMargins margins) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // Built on the frame, the layout is installed there and owned by it. The caller gets it
    // through the reference only to fill it and must not delete it.
    layout = new QVBoxLayout(frame);
    layout->setObjectName(layoutName);
    layout->setSpacing(4);
    layout->setContentsMargins(margins);
    return frame;
}

// The group depends on the palette's title; without a palette the title "Canvas Tools" stands in.
// A different title or workspace leads to a different stored flag.
QString settingsGroup(const QPaletteWidget* palette, const std::string& workspace) {
    return QPaletteWidget::settingsGroup(workspace, palette ? palette->title() : QString("Canvas Tools"));
}

void loadTargetPanelsFlag(const char* operation, const QPaletteWidget* palette, const std::string& workspace,
                          bool& flag) {
    const QString group = settingsGroup(palette, workspace);
    if (out) *out << operation << " " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    // The incoming value doubles as the default: with no stored entry, flag stays as the caller
    // set it, so it must be initialised before the call.
    flag = settings.value("showTargetPanelSettings", flag).toBool();
}

void saveTargetPanelsFlag(const char* operation, const QPaletteWidget* palette, const std::string& workspace,
                          bool flag) {
    const QString group = settingsGroup(palette, workspace);
    if (out) *out << operation << " " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    // The key must match the one in loadTargetPanelsFlag, or the saved choice would not be found
    // again. The group needs no endGroup, as the settings object ends with this function.
    settings.setValue("showTargetPanelSettings", flag);
}

} // namespace canvastoolspage
