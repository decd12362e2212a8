/*
 * Renders a machine report to a string and shows it in a window that can copy it to the clipboard.
 * Both constructors turn their sources into finished text first and then hand it to build(), which
 * lays out the title strip, the read-only text view and the button row. After that the text view
 * holds the dialog's copy of the report, and the copy button reads it back from there.
 */
#include "QSystemInfoDialog.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "SystemReport.h"
#include "UI/ResourceIcons.h"
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <sstream>

namespace {

QString reportText(const SystemReportSources& sources) {
    std::stringstream text;
    writeSystemInfo(text, sources, out);
    return QString::fromStdString(text.str());
}

} // namespace

// The temporary sources object lasts until the end of this statement, which is long enough because
// build() receives finished text.
QSystemInfoDialog::QSystemInfoDialog(QWidget* parent) : QDialog(parent) {
    build(reportText(LinuxSystemReportSources()));
}

// The dialog keeps no reference to `sources`.
QSystemInfoDialog::QSystemInfoDialog(QWidget* parent, const SystemReportSources& sources) : QDialog(parent) {
    build(reportText(sources));
}

void QSystemInfoDialog::build(const QString& report) {
    setObjectName("SystemInfoDialog");
    resize(819, 641);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QFrame(this);
    strip->setObjectName("frame_2");
    strip->setFixedHeight(25);
    strip->setMinimumWidth(40);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setFrameShadow(QFrame::Raised);
    strip->setStyleSheet("QFrame { border: 1px none #000; border-bottom-style: solid; background-color: #323232; }\n"
                         "QLabel { border: 0px none #000; }");
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setSpacing(0);
    stripLayout->setContentsMargins(2, 3, 10, 0);
    m_title = new QLabel(strip);
    m_title->setObjectName("label_2");
    stripLayout->addWidget(m_title);
    stripLayout->addStretch();
    // Where there is no such application object the label stays empty and the rest of the dialog
    // still works.
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(m_title);
    layout->addWidget(strip);

    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* bodyLayout = new QVBoxLayout(body);
    m_text = new QTextBrowser(body);
    m_text->setObjectName("textBrowser");
    m_text->setAcceptRichText(false);
    m_text->setText(report);
    bodyLayout->addWidget(m_text);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, body);
    m_buttons->setObjectName("buttonBox");
    // An action button makes the box emit neither accepted nor rejected, so copying leaves the
    // dialog open.
    m_copy = m_buttons->addButton(tr("Copy Text"), QDialogButtonBox::ActionRole);
    m_copy->setIcon(resourceIcon(":/DialogIcons/copyText"));
    if (QPushButton* close = m_buttons->button(QDialogButtonBox::Close))
        close->setIcon(resourceIcon(":/DialogIcons/close"));
    bodyLayout->addWidget(m_buttons);
    layout->addWidget(body);

    // Close has the reject role, so it ends the dialog through the second connection.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_copy, &QPushButton::released, this, &QSystemInfoDialog::setCopyButton);
}

// Takes the whole text whatever is selected, to the ordinary clipboard rather than the X11
// selection.
void QSystemInfoDialog::setCopyButton() {
    QApplication::clipboard()->setText(m_text->toPlainText(), QClipboard::Clipboard);
}
