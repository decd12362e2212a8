/*
 * Builds the about box and the legal texts dialog it opens. The about box fills its labels once,
 * in its constructor, from the running application and the executable's version. Its Details
 * button runs the second dialog modally; that one builds its three tabs first, then loads a
 * resource text into each and places itself on the screen. Both dialogs own their widgets through
 * Qt's parent links, so the public pointers are valid only while the dialog lives.
 */
#include "QAboutDialog.h"
#include "Application.h"
#include "InfoDialogRules.h"
#include "QCustomApplication.h"
#include "UI/Dialogs/QTextInfoDialog.h"
#include "UI/ResourceIcons.h"
#include "UI/WinQtUtils.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Without an application object a fixed name is used, so the box can still be titled.
QString productDisplayName() {
    QCustomApplication* app = QCustomApplication::instance();
    return app ? app->productName() : QStringLiteral("Quillmere");
}

// Equal stretches on both sides keep the widget in the middle. The row has no parent until the
// caller adds it to a layout, which then owns it.
QHBoxLayout* centredRow(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

QAboutDialog::QAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle("About " + productDisplayName());
    setFixedSize(270, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // The style's own margins are kept on three sides and only the bottom one is replaced.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 12);

    iconLabel = new QLabel(this);
    iconLabel->setObjectName("iconLabel");
    iconLabel->setFixedSize(128, 128);
    iconLabel->setScaledContents(true);
    if (Application::currentIsImageProduct()) {
        QPixmap mono(InfoDialogRules::resourceFolder() + "/PixmapsPaint-Qt/dialogs/AppIcon-mono.png");
        // The ratio tells Qt how many image pixels make one logical pixel, here four along each
        // axis. The label scales its picture to its fixed 128 by 128 size in every branch.
        mono.setDevicePixelRatio(4);
        iconLabel->setPixmap(mono);
    } else if (QCustomApplication::devicePixelRatio(this) > 1.0) {
        QPixmap large(":/Media/appIcon@2x");
        large.setDevicePixelRatio(2);
        iconLabel->setPixmap(large);
    } else {
        iconLabel->setPixmap(QPixmap(":/Media/appIcon"));
    }
    layout->addLayout(centredRow(iconLabel));

    titleLabel = new QLabel(this);
    titleLabel->setObjectName("titleLabel");
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setText("<html><head/><body><p><span style=\" font-size:22pt;\">" + productDisplayName() +
                        "</span></p></body></html>");
    layout->addWidget(titleLabel);

    std::string version;
    WinQtUtils::executableVersionString(version);
    versionLabel = new QLabel(this);
    versionLabel->setObjectName("versionLabel");
    versionLabel->setAlignment(Qt::AlignCenter);
    versionLabel->setIndent(0);
    versionLabel->setText("<html><head/><body><p><strong><span style=\" font-size:12px;\">Version " +
                          QString::fromStdString(version) + "</span></strong></p></body></html>");
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(versionLabel);
    layout->addStretch();

    noticeLabel = new QLabel(this);
    noticeLabel->setObjectName("versionLabel_3");
    noticeLabel->setAlignment(Qt::AlignCenter);
    noticeLabel->setIndent(0);
    noticeLabel->setText(tr("<html><head/><body><p><span style=\" font-size:11px;\">Free software: GNU GPL v3 or "
                            "later.</span></p></body></html>"));
    noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(noticeLabel);

    detailsPushButton = new QPushButton(tr("Details..."), this);
    detailsPushButton->setObjectName("detailsPushButton");
    // Push buttons in a dialog are auto-default unless told otherwise, and pressing Enter would
    // then open the details.
    detailsPushButton->setAutoDefault(false);
    detailsPushButton->setIcon(resourceIcon(":/DialogIcons/details"));
    layout->addLayout(centredRow(detailsPushButton));
    connect(detailsPushButton, &QPushButton::released, this, &QAboutDialog::setDetailsPushButton);
}

void QAboutDialog::setDetailsPushButton() {
    // The dialog lives on the stack: exec returns when the user closes it, and it is destroyed
    // with its texts right after.
    QLicenseDialog dialog(this);
    // Replaces the placeholder title that the dialog's constructor sets.
    dialog.setWindowTitle(tr("About Details"));
    dialog.setStyle(QApplication::style());
    dialog.setStyleSheet(QString());
    dialog.exec();
}

QLicenseDialog::QLicenseDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("LicenseDialog");
    setWindowTitle("Dialog");
    resize(683, 547);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildInfoTitleStrip(this, &titlePicture));
    auto* body = new QWidget(this);
    body->setObjectName("widget");
    auto* bodyLayout = new QVBoxLayout(body);
    tabWidget = new QTabWidget(body);
    tabWidget->setObjectName("tabWidget");
    // The view is taken by reference, so each call stores its new browser straight into the member
    // named in the call. The members are null before that, so the tabs must be added before the
    // browsers are named or filled.
    const auto addTab = [this](const char* name, const QString& title, QTextBrowser*& view) {
        auto* tab = new QWidget(tabWidget);
        tab->setObjectName(name);
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(7, 2, 7, 7);
        view = new QTextBrowser(tab);
        tabLayout->addWidget(view);
        tabWidget->addTab(tab, title);
    };
    addTab("tab", tr("License"), licenseTextBrowser);
    addTab("tab_2", tr("Acknowledgements"), acknowledgementsTextBrowser);
    addTab("tab_3", tr("Privacy Policy"), privacyTextBrowser);
    licenseTextBrowser->setObjectName("licenseTextBrowser");
    acknowledgementsTextBrowser->setObjectName("acknowledgementsTextBrowser");
    privacyTextBrowser->setObjectName("privacyTextBrowser");
    // Only the privacy text hands its web links to the system's browser; a QTextBrowser otherwise
    // tries to load a clicked link itself.
    privacyTextBrowser->setOpenExternalLinks(true);
    tabWidget->setCurrentIndex(0);
    bodyLayout->addWidget(tabWidget);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, body);
    buttons->setObjectName("buttonBox");
    if (QPushButton* close = buttons->button(QDialogButtonBox::Close))
        close->setIcon(resourceIcon(":/DialogIcons/close"));
    bodyLayout->addWidget(buttons);
    layout->addWidget(body);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Close has the reject role, so the button arrives through this signal and ends the dialog as
    // rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // QTextBrowser's setText guesses between plain and rich text, so the same call serves the two
    // text files and the HTML one.
    licenseTextBrowser->setText(InfoDialogRules::resourceText("License.txt"));
    acknowledgementsTextBrowser->setText(InfoDialogRules::resourceText("Acknowledgements.txt"));
    privacyTextBrowser->setText(InfoDialogRules::resourceText("PrivacyPolicy.html"));
    licenseTextBrowser->setStyleSheet("font-size: 11px;");
    acknowledgementsTextBrowser->setStyleSheet("font-size: 11px;");

    // Centred across the screen under it and in its upper half.
    const QPoint centre = mapToGlobal(rect().center());
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Halving the vertical offset lifts the dialog above the middle. On a 1920 by 1040 area at the
    // origin, a dialog of 683 by 547 has its centre at 341, 273 and the area at 959, 519, so it
    // moves to 618, 123 instead of 618, 246.
    move(area.center().x() - rect().center().x(), (area.center().y() - rect().center().y()) / 2);
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(titlePicture);
}
