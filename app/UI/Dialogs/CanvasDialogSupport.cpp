/*
 * Supplies the canvas and image dialogs with their shared header, rows, size boxes and messages,
 * and with replaceable access to the colour dialog, message boxes and browser. Dialogs call
 * buildFrame first and add their rows to the layout it returns, for instance through addRow and
 * addLine. Warnings and help pages go through CanvasDialogServices::shared(), so replacing a
 * member there redirects them everywhere. Widgets made here get a Qt parent, which deletes them.
 */
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/WebLinks.h"
#include <QCoreApplication>
#include "UI/Dialogs/CanvasDialogRules.h"
#include "Application.h"
#include "Shellkit.h"
#include "UI/ApplicationResources.h"
#include "UI/MessagePresenter.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/QWidgetUtils.h"
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

CanvasDialogServices& CanvasDialogServices::shared() {
    // The lambda runs once, on the first call. Later calls return the same mutable object, so a
    // replaced service stays in place until it is set again.
    static CanvasDialogServices services = [] {
        CanvasDialogServices s;
        s.pickColour = [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
            QColorDialog dialog(parent);
            dialog.setCurrentColor(initial);
            // Cancelling gives nullopt rather than `initial`, so a caller can tell it from
            // choosing the same colour again.
            if (dialog.exec() != QDialog::Accepted) return std::nullopt;
            return dialog.currentColor();
        };
        s.messages = std::make_shared<QMessageBoxPresenter>();
        s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
        return s;
    }();
    return services;
}

namespace canvasdialog {

QString productName() {
    return Application::currentIsImageProduct() ? QStringLiteral("Daubmere") : QStringLiteral("Quillmere");
}

QBoxLayout* buildFrame(QDialog* dialog, int width, QLabel** titlePicture) {
    // Passing the dialog installs this as its top-level layout, so the dialog must not have one
    // already.
    auto* outer = new QVBoxLayout(dialog);
    outer->setObjectName("verticalLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(dialog);
    // The style sheet below selects by this name; renaming the frame would lose its background and
    // bottom line.
    frame->setObjectName("frame");
    frame->setFixedHeight(25);
    frame->setMinimumWidth(40);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setStyleSheet("QFrame#frame { border-bottom: 1px solid #000; background-color: #323232; } "
                         "QLabel { border: none; }");
    auto* strip = new QHBoxLayout(frame);
    strip->setSpacing(0);
    strip->setContentsMargins(2, 3, 10, 0);
    auto* picture = new QLabel(frame);
    picture->setObjectName("label_2");
    std::string resources;
    Shellkit::getResourcePath(resources);
    ApplicationResources::setSmallTitlePixmap(picture, QString::fromStdString(resources),
                                              Application::currentIsImageProduct());
    strip->addWidget(picture);
    strip->addStretch(1);
    outer->addWidget(frame);
    auto* body = new QWidget(dialog);
    body->setObjectName("widget");
    auto* rows = new QVBoxLayout(body);
    rows->setObjectName("verticalLayout_2");
    // The body takes all the extra height, as the header strip is fixed at 25 pixels.
    outer->addWidget(body, 1);
    if (titlePicture) *titlePicture = picture;
    // The body is still empty here, so the hint covers little more than the strip; rows added
    // later raise the layout's minimum height.
    dialog->resize(width, dialog->sizeHint().height());
    return rows;
}

void refuse(const QString& title, const QString& text) {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Warning;
    notice.title = title;
    notice.text = text;
    // Without a presenter the notice is dropped silently.
    if (const auto& messages = CanvasDialogServices::shared().messages) messages->show(notice);
}

void openHelp(const QString& page) {
    const QString base = helpBaseAddress();
    // With no documentation address configured, the user gets a warning and the browser is not
    // opened.
    if (base.isEmpty()) {
        refuse(QCoreApplication::translate("WebLinks", "Web Link:"),
               WebLinks::missingText(WebLinks::Site::Documentation));
        return;
    }
    // The page is appended directly, so any "/" between the two must come from one of them.
    if (const auto& open = CanvasDialogServices::shared().openUrl) open(QUrl(base + page));
}

QString colourButtonStyle(const char* widgetClass, const QColor& colour, bool hover) {
    // Both values go in with one arg call, so text inserted for %1 is not searched for %2.
    // QColor::name() gives "#rrggbb", which leaves out alpha.
    QString style = QString("%1 { border: 1px solid #444; border-radius: 0px; background-color : %2; }")
                        .arg(QString::fromLatin1(widgetClass), colour.name());
    if (hover)
        style += QString(" %1:hover { border: 1px solid QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffa02f, "
                         "stop: 1 #d7801a); }")
                     .arg(QString::fromLatin1(widgetClass));
    return style;
}

} // namespace canvasdialog

#include "Workspace.h"
#include <QSpinBox>

namespace canvasdialog {

void addRow(QBoxLayout* rows, QWidget* owner, const QString& label, QWidget* control, const char* labelName) {
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, owner);
    if (labelName) text->setObjectName(labelName);
    // The same width in each row, with right-aligned text, makes the controls start in one column.
    // The stretch after the control takes up the spare width.
    text->setFixedWidth(150);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(text);
    row->addWidget(control);
    row->addStretch(1);
    rows->addLayout(row);
}

QSpinBox* sizeSpinBox(QWidget* owner, const char* name) {
    auto* box = new QSpinBox(owner);
    box->setObjectName(name);
    box->setRange(1, canvasdialog::sizeBoxMaximum);
    box->setSingleStep(2);
    // This removes only the arrows; the arrow keys and the wheel still step the value.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setSuffix(QObject::tr(" pixels"));
    box->setMinimumWidth(110);
    return box;
}

void addLine(QBoxLayout* rows, QWidget* owner, const char* name) {
    auto* line = new QFrame(owner);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    rows->addWidget(line);
}

// The size boxes accept up to sizeBoxMaximum, so the image limit has to be tested on the entered
// values. Each side is tested by itself, and one exactly at the limit fits. The first arg call
// fills both %1 places with the limit.
QString sizeRefusal(int width, int height) {
    if (width <= Workspace::maxImageSide && height <= Workspace::maxImageSide) return QString();
    return QObject::tr("An image can be at most %1 pixels wide and %1 pixels high; %2 x %3 is larger.\n"
                       "Enter a smaller width or height.")
        .arg(Workspace::maxImageSide)
        .arg(width)
        .arg(height);
}

} // namespace canvasdialog
