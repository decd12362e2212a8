/*
 * Builds the title strip and the scrolling page that dialogs share, and a notice dialog that uses
 * the strip. Each builder creates its widgets under the parent it is given and hands back the
 * pointers the caller needs to finish the job: the empty picture label, the frame's layout, the
 * empty contents widget. Qt's parents own those widgets, so the pointers are borrowed and must not
 * be deleted by hand.
 */
#include "QTextInfoDialog.h"
#include "InfoDialogRules.h"
#include "QCustomApplication.h"
#include "UI/ResourceIcons.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QVBoxLayout>

// The caller has to place the strip in a layout and fill the label; `picture` may be null when the
// label isn't wanted.
QFrame* buildInfoTitleStrip(QWidget* parent, QLabel** picture) {
    auto* strip = new QFrame(parent);
    strip->setObjectName("frame_2");
    strip->setMinimumSize(40, 25);
    // Equal minimum and maximum heights pin the strip at 25 pixels while its width can grow.
    strip->setMaximumSize(16777215, 25);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setFrameShadow(QFrame::Raised);
    strip->setStyleSheet("\nQFrame\n{\n\tborder: 1px none #000;\n\tborder-bottom-style: solid;\n\tbackground-color: "
                         "#323232;\n}\n\nQLabel\n{\n\tborder: 0px none #000;\n}");
    auto* layout = new QHBoxLayout(strip);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 3, 10, 0);
    auto* label = new QLabel(strip);
    label->setObjectName("label_2");
    layout->addWidget(label);
    layout->addStretch();
    if (picture) *picture = label;
    return strip;
}

// The dialog must not have a layout yet, because Qt refuses to install a second one on the same
// widget.
TitledScrollPage buildTitledScrollPage(QWidget* dialog, const QSize& contents) {
    TitledScrollPage page;
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildInfoTitleStrip(dialog, &page.picture));
    auto* frame = new QFrame(dialog);
    frame->setObjectName("frame");
    frame->setFrameShape(QFrame::NoFrame);
    page.frameLayout = new QVBoxLayout(frame);
    page.frameLayout->setContentsMargins(0, 0, 0, 0);
    page.frameLayout->setSpacing(0);
    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName("scrollArea");
    // The scroll area stretches the contents to its viewport, so the geometry given below is a
    // starting size, not a fixed one.
    scroll->setWidgetResizable(true);
    page.frameLayout->addWidget(scroll, 1);
    outer->addWidget(frame, 1);
    page.contents = new QWidget(scroll);
    page.contents->setObjectName("scrollAreaWidgetContents");
    page.contents->setGeometry(QRect(QPoint(0, 0), contents));
    scroll->setWidget(page.contents);
    return page;
}

QTextInfoDialog::QTextInfoDialog(QWidget* parent, const std::string& heading, const std::string& fileName)
    : QDialog(parent) {
    setObjectName("TextInfoDialog");
    setWindowTitle("Dialog");
    resize(629, 507);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildInfoTitleStrip(this, &titlePicture));
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* content = new QVBoxLayout(body);
    content->setSpacing(5);
    content->setContentsMargins(10, 5, 10, 10);
    // The colon is added here, so a heading of "Notes" shows as "Notes:".
    textLabel = new QLabel(QString::fromStdString(heading) + ":", body);
    textLabel->setObjectName("textLabel");
    content->addWidget(textLabel);
    textBrowser = new QTextBrowser(body);
    textBrowser->setObjectName("textBrowser");
    // Web links open in the system's browser; otherwise the view would try to load them in place
    // of the text.
    textBrowser->setOpenExternalLinks(true);
    // setText() decides from the content whether it is HTML or plain text.
    textBrowser->setText(InfoDialogRules::resourceText(QString::fromStdString(fileName)));
    textBrowser->setStyleSheet("font-size: 11px;");
    content->addWidget(textBrowser);
    auto* row = new QHBoxLayout;
    dontShowCheckBox = new QCheckBox(tr("Don't Show Again"), body);
    dontShowCheckBox->setObjectName("dontShowCheckBox");
    dontShowCheckBox->setChecked(true);
    row->addWidget(dontShowCheckBox);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, body);
    buttonBox->setObjectName("buttonBox");
    if (QPushButton* ok = buttonBox->button(QDialogButtonBox::Ok)) ok->setIcon(resourceIcon(":/DialogIcons/ok"));
    row->addWidget(buttonBox);
    content->addLayout(row);
    layout->addWidget(body);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // OK is the sole button, so Escape and the window's close button go through QDialog's own
    // reject() instead.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(titlePicture);
}

// Reads the box as it stands, however the dialog was closed, so the caller decides whether a
// rejected dialog counts.
bool QTextInfoDialog::dontShowAgain() const { return dontShowCheckBox->isChecked(); }
