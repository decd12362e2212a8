/*
 * Builds the welcome dialog and the button bar that the two wizards share. The constructor lays
 * everything out at fixed pixel positions, fills the inherited WizardButtonBar pointers, and sets
 * the first page's state by hand before it connects a signal. From then on the stacked widget's
 * index is the page state: nextTab and previousTab only move it, and its currentChanged signal
 * makes tabChanged redo the counter, the buttons and the focus. The last page's tiles come from
 * one table, and the clicks on their transparent overlays arrive in eventFilter.
 */
#include "QWelcomeWizardDialog.h"
#include "UI/ResourceIcons.h"
#include "UI/WebLinks.h"
#include "UI/WelcomePictures.h"
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <algorithm>

// The :disabled rule wins over the plain QPushButton and QLabel colours although it comes first,
// because a pseudo-state makes a selector more specific.
QString wizardButtonBarStyleSheet(bool withDisabledRule) {
    QString sheet;
    if (withDisabledRule) sheet += "QWidget:disabled { color: #404040; background-color: #323232; }\n";
    // The label background has alpha 0, so the picture behind the bar shows through. The tick
    // image is also set for an unchecked box while it is pressed, which previews the click.
    sheet += "QLabel { color: #e6e6e6; font-size: 12px; padding-top: 1px; padding-bottom: 1px; padding-left: 0px; "
             "padding-right: 0px; background-color: rgba(255, 255, 255, 0); }\n"
             "QPushButton { color: #e6e6e6; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
             "#3f3f3f, stop:1 #343434); border: 1px solid #4d4d4d; border-radius: 5px; padding: 2px; font-size: 13px; "
             "}\n"
             "QPushButton:pressed { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #252525, "
             "stop:1 #232323); }\n"
             "QCheckBox { color: #e6e6e6; font-size: 12px; spacing: 5px; padding: 1px; padding-top: 2px; "
             "padding-bottom: 2px; }\n"
             "QCheckBox::indicator { color: #b9b9b9; selection-background-color: #ffaa00; background-color: "
             "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f3f3f, stop:1 #363636); border: 1px solid #474747; "
             "border-radius: 3px; width: 14px; height: 14px; }\n"
             "QCheckBox::indicator:checked, QCheckBox::indicator:checked:hover, "
             "QCheckBox::indicator:checked:pressed, QCheckBox::indicator:unchecked:pressed, "
             "QCheckBox::indicator:indeterminate:hover, QCheckBox::indicator:indeterminate:pressed { image: "
             "url(:/Ul_Elements/checkboxTick); }\n"
             "QCheckBox::indicator:disabled:checked { image: url(:/Ul_Elements/checkboxTickDisabled); }\n"
             "QCheckBox::indicator:disabled:unchecked, QCheckBox::indicator:unchecked, QCheckBox::indicator:hover { "
             "}\n";
    return sheet;
}

// Creates the widgets from left to right, which is also their first tab order. The frame is a
// child of `dialog` and owns them; `made` only receives the pointers. No signal is connected here,
// so the caller wires the buttons and decides which are visible.
void buildWizardButtonBar(QWidget* dialog, const WizardButtonBarLook& look, WizardButtonBar& made) {
    auto* bar = new QFrame(dialog);
    bar->setObjectName("buttonBarFrame");
    bar->setGeometry(0, look.top, 900, 50);
    bar->setFrameShape(QFrame::NoFrame);
    bar->setFrameShadow(QFrame::Plain);
    bar->setStyleSheet(wizardButtonBarStyleSheet(look.disabledRule));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(10);
    // The lower margin of 20 leaves 30 of the bar's 50 pixels for the content, exactly the
    // buttons' minimum height.
    barLayout->setContentsMargins(look.sideMargin, 0, look.sideMargin, 20);
    made.dontShowCheckBox = new QCheckBox(look.dontShow, bar);
    made.dontShowCheckBox->setObjectName("dontShowCheckBox");
    barLayout->addWidget(made.dontShowCheckBox);
    // The expanding spacer keeps the check box at the left and pushes the rest to the right. A
    // hidden button takes no room in the layout, so the counter moves up to the first visible one.
    barLayout->addSpacerItem(new QSpacerItem(329, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    made.pageNumberLabel = new QLabel(bar);
    made.pageNumberLabel->setObjectName("pageNumberLabel");
    barLayout->addWidget(made.pageNumberLabel);
    // Capturing by reference is fine as the lambda is only called within this function. An icon
    // size counts only together with an icon, so Done, which passes null, keeps the style's size.
    const auto button = [&](const char* name, const QString& text, const char* icon) {
        auto* b = new QPushButton(text, bar);
        b->setObjectName(name);
        b->setMinimumSize(look.buttonWidth, 30);
        if (icon) {
            b->setIcon(resourceIcon(icon));
            if (!look.iconSize.isEmpty()) b->setIconSize(look.iconSize);
        }
        barLayout->addWidget(b);
        return b;
    };
    made.previousPushButton = button("previousPushButton", look.previous, look.previousIcon);
    made.nextPushButton = button("nextPushButton", look.next, look.nextIcon);
    made.donePushButton = button("donePushButton", look.done, nullptr);
}

namespace {

// One link tile of the last page. The headline and the overlay reach their pages by separate
// routes: headlinePage starts with a slash and is joined to a trimmed base by headlineAddress,
// while overlayPage goes to WebLinks together with its site. The rectangles are relative to the
// page, not to the dialog.
struct Tile {
    const char* headlineName;
    QRect headlineRect;
    const char* headline;
    const char* headlinePage; // on the documentation site; null: the forum root
    const char* overlayName;
    QRect overlayRect;
    WebLinks::Site overlaySite;
    const char* overlayPage;
    const char* descriptionName;
    QRect descriptionRect;
    const char* line1;
    const char* line2;
};

// Two columns by two rows. In the first tile the headline starts at y 150, the overlay covers 195
// to 300 and the description starts at 310. The texts are read back with fromUtf8, so the curly
// quotes need a UTF-8 execution character set.
const Tile tiles[] = {
    {"label_35",
     {50, 150, 411, 51},
     "1) First Steps \u2018Video Tutorial\u2019",
     "/v4/Getting_Started_Tutorial",
     "overlayLink01widget",
     {50, 195, 380, 105},
     WebLinks::Site::Documentation,
     "Getting_Started_Tutorial",
     "label_36",
     {50, 310, 391, 41},
     "Whatever your prior experience, we would advise you to spend a",
     "few minutes watching our quick introduction video."},
    {"label_40",
     {470, 150, 411, 51},
     "2) Explore the \u2018Example Project\u2019",
     "/v4/Example_Projects_Downloads",
     "overlayLink02widget",
     {472, 195, 380, 105},
     WebLinks::Site::Documentation,
     "Example_Projects_Downloads",
     "label_43",
     {480, 310, 391, 41},
     "Learn by example. Get inspiration and see what\u2019s possible with",
     "a professionally created complete Quillmere animatic."},
    {"label_42",
     {50, 350, 411, 51},
     "3) In depth \u2018Online Documentaion\u2019",
     "/v4",
     "overlayLink03widget",
     {50, 397, 380, 105},
     WebLinks::Site::Documentation,
     "",
     "label_45",
     {50, 510, 391, 41},
     "Lookup detailed information on every area of Quillmere.",
     "Including additional Video Tutorials and Downloads."},
    {"label_41",
     {470, 350, 411, 51},
     "4) User \u2018Community Forum\u2019",
     nullptr,
     "overlayLink04widget",
     {472, 397, 380, 105},
     WebLinks::Site::Forum,
     "/",
     "label_44",
     {480, 510, 391, 41},
     "Interact with the fellow artists and the Quillmere developers",
     "and to discover even more about Quillmere."},
};

// The documentation base holds "/v9/"; the headlines go to the "/v4" pages
// of the same site.
QString headlineAddress(const Tile& tile) {
    // A null page stands for the forum root. Otherwise a base ending in "/v9/" is cut before "/v9"
    // and the page is appended, so "/v4/Getting_Started_Tutorial" takes the place of the version
    // part. An empty base gives an empty address, which the constructor shows as plain text.
    if (!tile.headlinePage) return WebLinks::address(WebLinks::Site::Forum, "/");
    QString base = WebLinks::address(WebLinks::Site::Documentation, "");
    if (base.isEmpty()) return {};
    const int v9 = base.lastIndexOf("/v9");
    // A base without "/v9" is kept whole. The trailing slashes go in either case, because the page
    // brings its own leading slash.
    if (v9 >= 0) base = base.left(v9);
    while (base.endsWith('/')) base.chop(1);
    return base + tile.headlinePage;
}

// Dynamic properties that carry each overlay's target from the constructor to eventFilter; both
// ends must use these same names.
const char* siteProperty = "quillWebSite";
const char* pageProperty = "quillWebPage";

qreal ratioOf(const QWidget* widget) { return widget->devicePixelRatioF(); }

} // namespace

QWelcomeWizardDialog::QWelcomeWizardDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("WelcomeWizardDialog");
    setFixedSize(900, 700);
    const QString folder = WelcomePictures::folder(false);
    const qreal ratio = ratioOf(this);

    // Siblings paint in the order they were created, so the background has to come first to lie
    // beneath the bar, the pages and the logo.
    backgroundLabel = new QLabel(this);
    backgroundLabel->setObjectName("backgroundLabel");
    backgroundLabel->setGeometry(0, 0, 900, 700);
    backgroundLabel->setScaledContents(true);
    backgroundLabel->setPixmap(WelcomePictures::picture(folder, "dialogs/LargeWizardBackground@2x.png", ratio));

    WizardButtonBarLook look;
    look.top = 653;
    look.sideMargin = 50;
    look.buttonWidth = 130;
    look.dontShow = tr("Don't Show Again");
    look.previous = tr("Previous");
    look.next = tr("Continue");
    look.done = tr("Done");
    // The dialog passes itself as the WizardButtonBar, so the button, counter and check box
    // pointers are null until this call returns.
    buildWizardButtonBar(this, look, *this);
    // Buttons in a dialog are auto-default, so whichever has the focus takes Return; Done is the
    // default when no button has it.
    donePushButton->setDefault(true);
    setTabOrder(nextPushButton, donePushButton);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName("stackedWidget");
    stackedWidget->setGeometry(0, 80, 900, 560);
    for (int page = 1; page <= 3; ++page) {
        auto* widget = new QWidget(stackedWidget);
        widget->setObjectName(QString("stackedWidgetPage%1").arg(page));
        widget->setStyleSheet("background-color: rgba(255, 255, 255, 0);");
        auto* label = new QLabel(widget);
        label->setObjectName("welcomeWizardElement0" + QString::number(page) + "01Label");
        label->setGeometry(0, 0, 900, 560);
        label->setPixmap(WelcomePictures::picture(
            folder, "dialogs/welcomeWizardElement0" + QString::number(page) + "01@2x.png", ratio));
        pageLabels.push_back(label);
        stackedWidget->addWidget(widget);
    }
    // Index 2 is the third page, so this depends on the loop above having made three.
    QWidget* lastPage = stackedWidget->widget(2);
    for (const Tile& tile : tiles) {
        auto* headline = new QLabel(lastPage);
        headline->setObjectName(tile.headlineName);
        headline->setGeometry(tile.headlineRect);
        const QString address = headlineAddress(tile);
        const QString text = QString::fromUtf8(tile.headline);
        // Without an address the headline keeps its look but loses the underline and the link. The
        // address is escaped because it goes into a quoted attribute.
        headline->setText(address.isEmpty()
                              ? "<span style=\"font-size:18px; font-weight:400; color:#66daf3;\">" + text + "</span>"
                              : "<a href=\"" + address.toHtmlEscaped() +
                                    "\"><span style=\"font-size:18px; font-weight:400; text-decoration: underline; "
                                    "color:#66daf3;\">" +
                                    text + "</span></a>");
        headline->setOpenExternalLinks(true);
        headline->setTextInteractionFlags(Qt::TextBrowserInteraction);
        headlines.push_back(headline);
        auto* description = new QLabel(lastPage);
        description->setObjectName(tile.descriptionName);
        description->setGeometry(tile.descriptionRect);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        description->setWordWrap(false);
        description->setText("<span style=\"font-family:Arial; font-size:12px; color:#b3b3b3;\">" +
                             QString::fromUtf8(tile.line1).toHtmlEscaped() + "<br>" +
                             QString::fromUtf8(tile.line2).toHtmlEscaped() + "</span>");
        description->setOpenExternalLinks(true);
        description->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    // A second loop, so that the overlays are created after all the labels and lie above them. The
    // first headline ends at y 201 and its overlay starts at 195; in that overlap the overlay gets
    // the mouse.
    for (const Tile& tile : tiles) {
        auto* overlay = new QWidget(lastPage);
        overlay->setObjectName(tile.overlayName);
        overlay->setGeometry(tile.overlayRect);
        overlay->setAttribute(Qt::WA_StyledBackground);
        overlay->setStyleSheet("QWidget { background-color: rgba(255, 255, 255, 0); }");
        // The filter brings hover and clicks to eventFilter, which spares a widget subclass for
        // the tiles.
        overlay->installEventFilter(this);
        overlay->setCursor(Qt::PointingHandCursor);
        const QString address = WebLinks::address(tile.overlaySite, tile.overlayPage);
        overlay->setToolTip(address.isEmpty() ? WebLinks::missingText(tile.overlaySite) : address);
        overlay->setProperty(siteProperty, int(tile.overlaySite));
        overlay->setProperty(pageProperty, QString::fromUtf8(tile.overlayPage));
        overlays.push_back(overlay);
    }

    logoLabel = new QLabel(this);
    logoLabel->setObjectName("largeWizardLogoLabel");
    logoLabel->setGeometry(0, 0, 450, 75);
    logoLabel->setScaledContents(true);
    logoLabel->setPixmap(WelcomePictures::picture(folder, "dialogs/LargeWizardLogoOrvane@2x.png", ratio));
    logoLabel->raise();

    // This must match what tabChanged would set for index 0. The stack already stands at 0, so
    // setCurrentIndex emits nothing and tabChanged does not run for the first page.
    dontShowCheckBox->setChecked(true);
    pageNumberLabel->setText("1 / 3");
    donePushButton->hide();
    previousPushButton->hide();
    nextPushButton->show();
    stackedWidget->setCurrentIndex(0);
    // Return pages on from the start.
    nextPushButton->setFocus();

    connect(donePushButton, &QPushButton::released, this, &QWelcomeWizardDialog::comfirmAccept);
    connect(previousPushButton, &QPushButton::released, this, &QWelcomeWizardDialog::previousTab);
    connect(nextPushButton, &QPushButton::released, this, &QWelcomeWizardDialog::nextTab);
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &QWelcomeWizardDialog::tabChanged);
}

bool QWelcomeWizardDialog::dontShowAgain() const { return dontShowCheckBox->isChecked(); }

void QWelcomeWizardDialog::comfirmAccept() { accept(); }

// At index 0 the result stays 0, and as the index does not change, no signal follows.
void QWelcomeWizardDialog::previousTab() {
    stackedWidget->setCurrentIndex(std::max(0, stackedWidget->currentIndex() - 1));
}

// With three pages, index 2 gives min(2, 3) = 2, so the last page stays.
void QWelcomeWizardDialog::nextTab() {
    stackedWidget->setCurrentIndex(std::min(stackedWidget->count() - 1, stackedWidget->currentIndex() + 1));
}

// Index 1 of 3 shows "2 / 3" with Previous and Continue visible and Done hidden.
void QWelcomeWizardDialog::tabChanged(int index) {
    const int count = stackedWidget->count();
    pageNumberLabel->setText(QString("%1 / %2").arg(index + 1).arg(count));
    const bool first = index == 0;
    const bool last = index == count - 1;
    // Done first, so the focus leaving a hidden Continue lands on it.
    donePushButton->setVisible(last);
    previousPushButton->setVisible(!first);
    nextPushButton->setVisible(!last);
    if (last) donePushButton->setFocus();
}

// Handles three event types of the overlays and consumes them by returning true; everything else
// goes on to QDialog. The search in `overlays` matters because a filter can be given other
// objects, which lack the two properties.
bool QWelcomeWizardDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* overlay = qobject_cast<QWidget*>(watched);
    if (overlay && std::find(overlays.begin(), overlays.end(), overlay) != overlays.end()) {
        switch (event->type()) {
            case QEvent::Enter:
                overlay->setStyleSheet("QWidget { background-color: rgba(62, 143, 215, 100); }");
                return true;
            case QEvent::Leave:
                overlay->setStyleSheet("QWidget { background-color: rgba(255, 255, 255, 0); }");
                return true;
            // Opens on the press, with whichever mouse button, and rebuilds the target from the
            // properties the constructor stored.
            case QEvent::MouseButtonPress: {
                const auto site = WebLinks::Site(overlay->property(siteProperty).toInt());
                WebLinks::open(site, overlay->property(pageProperty).toString(), WebLinks::applicationTeller());
                return true;
            }
            default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
