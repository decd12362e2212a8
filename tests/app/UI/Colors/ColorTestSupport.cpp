/*
 * Stands in for the user and the window system in the colour widget tests. Dialog answers come
 * from queues, an empty queue counting as a cancel, and each question is recorded before it is
 * answered. A drag is a payload built by colorMimeData and sent by dropOn as enter, move and drop
 * events. The fixture points the dialogs and the global log stream at its own objects and puts
 * both back when it goes.
 */
#include "ColorTestSupport.h"
#include "ColorSwatch.h"
#include "QuillCoreStreams.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Palettes/QPaletteWidget.h"
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTest>

void ColorApp::updateColor() {
    UIApplication::updateColor();
    for (auto& [title, palette] : palettes) palette->updateTools();
}

void ColorApp::updateTools() {
    UIApplication::updateTools();
    for (auto& [title, palette] : palettes) palette->updateTools();
}

bool ScriptedColorDialogs::editColorSwatch(const QString& title, std::string& label, G3D::Color3& color) {
    editTitles.push_back(title);
    editedLabels.push_back(label);
    if (edits.empty()) return false;
    // Copied, because pop_front destroys the front element.
    const Edit edit = edits.front();
    edits.pop_front();
    if (!edit.accept) return false;
    label = edit.label;
    color = edit.color;
    return true;
}

bool ScriptedColorDialogs::pickColor(const QColor& initial, QColor& chosen) {
    pickInitial.push_back(initial);
    if (picks.empty()) return false;
    chosen = picks.front();
    picks.pop_front();
    return chosen.isValid();
}

ColorSwatchDialogs::ImportMode ScriptedColorDialogs::askImportMode() {
    ++importQuestions;
    if (importModes.empty()) return ImportMode::Cancel;
    const ImportMode mode = importModes.front();
    importModes.pop_front();
    return mode;
}

ColorTest::ColorTest() : m_savedOut(out) {
    // The path affects only QSettings objects made after it, so it has to come before the clear.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsDir.path()));
    QSettings().clear();
    ColorSwatchDialogs::setCurrent(dialogs);
    out = &m_log;
}

ColorTest::~ColorTest() {
    ColorSwatchDialogs::setCurrent(nullptr);
    out = m_savedOut;
}

void ColorTest::showAndWait(QWidget* widget) {
    widget->show();
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, 60000));
}

QMimeData* colorMimeData(const ColorSwatch& swatch) {
    auto* data = new QMimeData();
    const std::string bytes = ColorDragPayload::write(swatch);
    data->setData(ColorDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    return data;
}

bool dropOn(QWidget* widget, const QPoint& pos, QMimeData* data) {
    // Takes ownership, so the data is gone on return, even after a refused enter.
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}
