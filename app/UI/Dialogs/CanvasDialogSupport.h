#pragma once
#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class MessagePresenter;
class QBoxLayout;
class QDialog;
class QFormLayout;
class QLabel;
class QUrl;
class QWidget;

// What the canvas and image dialogs ask of the world: an inner colour
// dialog, message boxes and the browser. The program's defaults show Qt's;
// tests answer them.
struct CanvasDialogServices {
    // A colour chosen starting from `initial`; nothing when cancelled.
    std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)> pickColour;
    std::shared_ptr<MessagePresenter> messages;
    std::function<void(const QUrl&)> openUrl;

    static CanvasDialogServices& shared();
};

namespace canvasdialog {

// "Quillmere" or "Daubmere".
QString productName();
// The header strip with the small title picture at the top of `dialog`,
// and the layout for the dialog's rows below it.
QBoxLayout* buildFrame(QDialog* dialog, int width, QLabel** titlePicture = nullptr);
// The help page under the documentation address.
void openHelp(const QString& page);
// A warning box titled `title` saying `text`.
void refuse(const QString& title, const QString& text);
// The style sheet of a colour button of that class showing `colour`.
QString colourButtonStyle(const char* widgetClass, const QColor& colour, bool hover);

} // namespace canvasdialog

class QSpinBox;
namespace canvasdialog {
// A row of a label of fixed width and a control, added to `rows`.
void addRow(QBoxLayout* rows, QWidget* owner, const QString& label, QWidget* control, const char* labelName = nullptr);
// A size box without arrows: 1 to 99999 in steps of 2, suffix " pixels".
QSpinBox* sizeSpinBox(QWidget* owner, const char* name);
// A sunken horizontal line added to `rows`.
void addLine(QBoxLayout* rows, QWidget* owner, const char* name);
// The refusal text for a size beyond what an image may be; empty when it fits.
QString sizeRefusal(int width, int height);
} // namespace canvasdialog
