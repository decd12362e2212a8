/*
 * Builds two start screens, one for projects and one for paint images, on a common base that
 * supplies the frame, the file column and the link items. A derived constructor has to call
 * buildFileColumn before it names or connects the buttons, and before the first refresh, which
 * uses them. Link items carry their target as widget properties, and a single slot reads it back
 * from the element that was released. The recent files come from the application at each show, and
 * a click is looked up in the list as it stands at that moment.
 */
#include "QWelcomeWidget.h"
#include "Application.h"
#include "UI/WelcomePictures.h"
#include "UI/WinQtUtils.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names of the dynamic properties that hold an item's link. createInfoItem writes them and
// setLinkPushButton reads them; a name that did not match would read back as site 0 with an empty
// page.
constexpr const char* siteProperty = "quillWebSite";
constexpr const char* pageProperty = "quillWebPage";

QString labelStyle() { return "QLabel { color: #eee; font-size: 15px; font-family: \"Arial\"; font-weight: bold; }"; }

// Each arg() fills the lowest marker still left, so the calls must stay in the order of the
// markers. An empty hover colour adds no hover rule, and the text then looks the same under the
// pointer.
QString linkButtonStyle(const QString& colour, int size, const QString& family, bool bold, const QString& hover) {
    QString style = QString("QPushButton { color: %1; height: 21px; background-color: rgba(0,0,0,0); border-width: "
                            "0px; text-align: left; font-size: %2px; font-family: \"%3\";%4 }")
                        .arg(colour)
                        .arg(size)
                        .arg(family)
                        .arg(bold ? " font-weight: bold;" : "");
    if (!hover.isEmpty())
        style +=
            QString(" QPushButton:hover, QPushButton:pressed { color: %1; text-decoration: underline; }").arg(hover);
    return style;
}

// The static list gives recentFiles something lasting to refer to when there is no application; a
// reference to a local list would dangle.
const QWelcomeScreen::RecentList& noRecentFiles() {
    static const QWelcomeScreen::RecentList none;
    return none;
}

} // namespace

const QWelcomeScreen::RecentList& QWelcomeScreen::recentFiles() {
    Application* app = Application::current();
    return app ? app->recentFiles() : noRecentFiles();
}

// The paint flag picks the picture folder, sizes and positions. The derived constructors run after
// this one and fill the welcomeFrame and infoFrame it leaves behind.
QWelcomeScreen::QWelcomeScreen(QWidget* parent, QWorkspaceWidget* workspace, bool paint)
    : QWidget(parent), m_workspace(workspace), m_paint(paint), m_pictures(WelcomePictures::folder(paint)) {
    setObjectName("welcomeWidget");
    // A QWidget subclass needs this attribute to paint the background its style sheet describes.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("QWidget { background-color: rgba(45,45,45,0); border: 0px; padding: 0px; }");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    outer->addLayout(row);
    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    central->setMinimumSize(paint ? QSize(650, 400) : QSize(800, 450));
    row->addWidget(central);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    // The stretches above and below, and those left and right in frameRow, keep the fixed-size
    // frame centred however large the screen becomes.
    centralLayout->addStretch();
    auto* frameRow = new QHBoxLayout;
    frameRow->addStretch();
    welcomeFrame = new QFrame(central);
    welcomeFrame->setObjectName("welcomeFrame");
    welcomeFrame->setFrameShape(QFrame::StyledPanel);
    welcomeFrame->setFrameShadow(QFrame::Raised);
    welcomeFrame->setLineWidth(2);
    // The size is fixed because the children are placed by absolute coordinates. On the project
    // screen infoFrame reaches 340 + 520 = 860 of 900 across and 95 + 380 = 475 of 500 down; on
    // the paint screen it reaches 631 of 650 and 381 of 400. Change these numbers together.
    welcomeFrame->setFixedSize(paint ? QSize(650, 400) : QSize(900, 500));
    const QString background = WelcomePictures::file(m_pictures, "workspaces/WelcomeBackground@2x.png");
    // When no file is found the frame keeps its plain look. The selector names the frame, since a
    // rule for QFrame alone would also apply to the frames and labels inside it.
    if (!background.isEmpty())
        welcomeFrame->setStyleSheet(
            QString("QFrame#welcomeFrame { border-image: url(%1) 0 0 0 0 stretch stretch; }").arg(background));
    frameRow->addWidget(welcomeFrame);
    frameRow->addStretch();
    centralLayout->addLayout(frameRow);
    centralLayout->addStretch();

    infoFrame = new QFrame(welcomeFrame);
    infoFrame->setObjectName("infoFrame");
    infoFrame->setFrameShape(QFrame::StyledPanel);
    infoFrame->setFrameShadow(QFrame::Raised);
    infoFrame->setGeometry(paint ? QRect(340, 50, 291, 331) : QRect(340, 95, 520, 380));

    // This text lasts until the first refresh, which puts in the version of the running
    // executable.
    versionNumberLabel = new QLabel("3.0.0", welcomeFrame);
    versionNumberLabel->setObjectName("versionNumberLabel");
    versionNumberLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    versionNumberLabel->setGeometry(paint ? QRect(600, 380, 41, 21) : QRect(852, 484, 41, 21));

    dividingLine = new QFrame(welcomeFrame);
    dividingLine->setObjectName("dividingLine");
    dividingLine->setFrameShape(QFrame::VLine);
    dividingLine->setFrameShadow(QFrame::Plain);
    dividingLine->setLineWidth(1);
    dividingLine->setGeometry(paint ? QRect(309, 60, 31, 341) : QRect(305, 100, 1, 371));
    dividingLine->setStyleSheet("background-color: rgba(255,255,255,50)");
    dividingLine->hide();
}

QString QWelcomeScreen::buttonStyle() const {
    return QString("QPushButton { color: %1; height: 24px; background-color: rgba(0,0,0,0); border-width: 0px; "
                   "text-align: left; font-size: 13px; font-family: \"Trebuchet MS\"; } "
                   "QPushButton:hover, QPushButton:pressed { color: #fff; text-decoration: underline; }")
        .arg(m_paint ? "#ccc" : "#aaa");
}

// Builds the column both screens share: the new and open buttons, then eight buttons for recent
// files. With laidOut the parts are arranged by a layout, otherwise they sit at fixed positions.
// The new and open buttons get neither text nor connections here; the derived constructor adds
// both.
void QWelcomeScreen::buildFileColumn(QWidget* column, bool laidOut) {
    // Stays null without laidOut; the same condition guards its use further down.
    QVBoxLayout* columnLayout = nullptr;
    if (laidOut) {
        columnLayout = new QVBoxLayout(column);
        columnLayout->setSpacing(4);
        columnLayout->setContentsMargins(8, 8, 8, 18);
    }
    beginLabel = new QLabel(tr("File:"), column);
    beginLabel->setObjectName("beginLabel");
    beginLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    beginLabel->setStyleSheet(labelStyle());
    auto* fileList = new QWidget(column);
    fileList->setObjectName("fileListWidget");
    auto* files = new QVBoxLayout(fileList);
    files->setObjectName("verticalLayout_3");
    files->setContentsMargins(10, 5, 0, 0);
    files->setSpacing(4);
    newPushButton = new QPushButton(fileList);
    openPushButton = new QPushButton(fileList);
    for (QPushButton* b : {newPushButton, openPushButton}) {
        b->setMinimumSize(25, 25);
        b->setStyleSheet(buttonStyle());
        files->addWidget(b);
    }
    // The expanding spacer takes up the spare height, so the buttons stay together at the top.
    files->addSpacerItem(new QSpacerItem(20, laidOut ? 20 : 17, QSizePolicy::Minimum, QSizePolicy::Expanding));
    continueLabel = new QLabel(tr("Recent:"), column);
    continueLabel->setObjectName("ContinueLabel");
    continueLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    continueLabel->setStyleSheet(labelStyle());
    auto* recentList = new QWidget(column);
    recentList->setObjectName("recentListWidget");
    auto* recent = new QVBoxLayout(recentList);
    recent->setObjectName("verticalLayout_4");
    recent->setContentsMargins(10, 5, 0, 0);
    recent->setSpacing(0);
    // Eight has to agree with the size of recentPushButtons and with the handler tables of both
    // screens. Object names count from 1, so index 0 is project1PushButton, matching the numbering
    // in recentEntry. The numbered text is replaced in refresh for the buttons it shows.
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(QString("Project %1...").arg(i + 1), recentList);
        b->setObjectName(QString("project%1PushButton").arg(i + 1));
        b->setMinimumHeight(25);
        b->setStyleSheet(buttonStyle());
        recent->addWidget(b);
        recentPushButtons[size_t(i)] = b;
    }
    recent->addSpacerItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    if (laidOut) {
        columnLayout->addWidget(beginLabel);
        columnLayout->addWidget(fileList);
        columnLayout->addWidget(continueLabel);
        columnLayout->addWidget(recentList);
    } else {
        // The file list covers 21 to 93 down, and the recent list 145 to 145 + 206 = 351, which is
        // the full height of the side widget QWelcomeWidget passes in.
        beginLabel->setGeometry(0, 0, 161, 16);
        fileList->setGeometry(0, 21, 241, 72);
        continueLabel->setGeometry(0, 124, 201, 16);
        recentList->setGeometry(0, 145, 241, 206);
    }
}

// Builds one link item: either a large picture button with the text below it, or an icon with the
// text to its right. Picture, icon, title and description all get the same target and the same
// slot, so a click on any of them opens the link. The caller puts the returned widget into a
// layout.
QWidget* QWelcomeScreen::createInfoItem(bool pictureItem, int lines, const QString& title, const QString& description,
                                        WebLinks::Site site, const QString& page, const QString& picture,
                                        const QString& hoverPicture) {
    auto* item = new QWidget(infoFrame);
    const int base = pictureItem ? 250 : 75;
    // The height grows with the description: a two-line icon item is 75 + 2 * 20 = 115 high on the
    // project screen and 75 + 2 * 17 = 109 on the paint screen.
    item->setFixedHeight(base + (m_paint ? 17 : 20) * lines);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString address = WebLinks::address(site, page);
    // A site without an address shows the explanation for that as its tooltip instead.
    const QString tip = address.isEmpty() ? WebLinks::missingText(site) : address;
    // Capturing by reference works because the lambda is used within this call only. The site is
    // stored as an int, which a property holds without the enum being registered as a type.
    const auto link = [&](QWidget* element) {
        element->setToolTip(tip);
        element->setCursor(Qt::PointingHandCursor);
        element->setProperty(siteProperty, int(site));
        element->setProperty(pageProperty, page);
    };
    QPoint titlePos = m_paint ? QPoint(15, 0) : QPoint(0, 0);
    QPoint descriptionPos;
    if (pictureItem) {
        titlePos = QPoint(10, 5);
        auto* pictureButton = new QToolButton(item);
        pictureButton->setObjectName("pictureButton");
        pictureButton->setGeometry(10, 30, 230, 150);
        const QString file = WelcomePictures::file(m_pictures, picture);
        const QString hover = WelcomePictures::file(m_pictures, hoverPicture);
        // Without a hover picture the normal one is used for both states, so the button does not
        // go blank under the pointer.
        pictureButton->setStyleSheet(QString("QToolButton { border-width: 0px; image: url(%1); } QToolButton:hover { "
                                             "image: url(%2); }")
                                         .arg(file, hover.isEmpty() ? file : hover));
        link(pictureButton);
        connect(pictureButton, &QToolButton::released, this, &QWelcomeScreen::setLinkPushButton);
        // The picture ends at 30 + 150 = 180, so the description starts 3 pixels below it.
        descriptionPos = QPoint(10, 170 + 13);
    } else {
        const QPixmap icon = WelcomePictures::picture(m_pictures, picture, 2.0);
        // A missing icon is no error: the item goes without the button, and its text starts at the
        // left, at 0 instead of 65 on the project screen and at 15 instead of 90 on the paint
        // screen.
        if (!icon.isNull()) {
            auto* iconButton = new QToolButton(item);
            iconButton->setObjectName("iconButton");
            iconButton->setGeometry(m_paint ? QRect(25, 5, 40, 40) : QRect(10, 5, 40, 40));
            iconButton->setIcon(QIcon(icon));
            iconButton->setIconSize(QSize(40, 40));
            iconButton->setStyleSheet("QToolButton { border-width: 0px; }");
            link(iconButton);
            connect(iconButton, &QToolButton::released, this, &QWelcomeScreen::setLinkPushButton);
            titlePos = m_paint ? QPoint(90, 0) : QPoint(65, 0);
        }
        // Taken from titlePos after the icon has moved it, so both texts share a left edge: (65,
        // 0) gives (65, 13) on the project screen.
        descriptionPos = titlePos + QPoint(0, m_paint ? 11 : 13);
    }
    auto* titleButton = new QPushButton(title, item);
    titleButton->setObjectName("titleButton");
    titleButton->setGeometry(QRect(titlePos, QSize(500, m_paint ? 13 : 16)));
    titleButton->setStyleSheet(
        linkButtonStyle("#ccc", pictureItem ? m_titleSize + 1 : m_titleSize, "Arial", true, "#eee"));
    link(titleButton);
    connect(titleButton, &QPushButton::released, this, &QWelcomeScreen::setLinkPushButton);
    auto* descriptionButton = new QPushButton(description, item);
    descriptionButton->setObjectName("descriptionButton");
    descriptionButton->setGeometry(QRect(descriptionPos, QSize(500, 20 * lines)));
    descriptionButton->setStyleSheet(linkButtonStyle("#bbb", m_descriptionSize, "Trebuchet MS", false, {}));
    link(descriptionButton);
    connect(descriptionButton, &QPushButton::released, this, &QWelcomeScreen::setLinkPushButton);
    return item;
}

// Serves all the link elements: sender() tells which one was released, and its properties tell
// where to go. sender() is null when the slot is called directly rather than through a signal, and
// the method then returns without opening anything.
void QWelcomeScreen::setLinkPushButton() {
    auto* element = qobject_cast<QWidget*>(sender());
    if (!element) return;
    const auto site = WebLinks::Site(element->property(siteProperty).toInt());
    const QString page = element->property(pageProperty).toString();
    // The callback reports back to the user, through the workspace's own messages when there is a
    // workspace and through the application-wide teller otherwise. It captures this, so it needs
    // the screen to be alive when it runs.
    WebLinks::open(site, page, [this](const QString& t, const QString& x) {
        if (m_workspace)
            m_workspace->messagePresenter().show(workspaceNotice(WorkspaceMessage::Icon::Information, t, x));
        else
            WebLinks::applicationTeller()(t, x);
    });
}

// The text is empty if the call leaves the string untouched.
QString QWelcomeScreen::versionText() {
    std::string version;
    WinQtUtils::executableVersionString(version);
    return QString::fromStdString(version);
}

// Counts from 1, as the button names do. With three files, 1 gives the first and 3 the last, while
// 0 and 4 give null. The pointer leads into the list itself, so it must not be held across a
// change to that list.
const std::pair<std::string, std::string>* QWelcomeScreen::recentEntry(int n) const {
    const RecentList& list = recentFiles();
    return n >= 1 && size_t(n) <= list.size() ? &list[size_t(n - 1)] : nullptr;
}

// Brings the version, banner and recent files up to date on the widgets already built; no buttons
// are added or removed.
void QWelcomeScreen::refresh() {
    versionNumberLabel->setStyleSheet("QLabel { color: #666; font-size: 12px; font-family: \"Trebuchet MS\"; }");
    versionNumberLabel->setText(versionText());
    // Only the project screen assigns a banner; the test lets the paint screen share this method.
    if (m_banner) {
        m_banner->setPixmap(WelcomePictures::picture(m_pictures, "workspaces/WelcomeLogoOrvane@2x.png", 2.0));
        m_banner->show();
    }
    newPushButton->setCursor(Qt::PointingHandCursor);
    openPushButton->setCursor(Qt::PointingHandCursor);
    const RecentList& list = recentFiles();
    // The heading goes when the list is empty, so that it does not stand over nothing.
    continueLabel->setVisible(!list.empty());
    for (size_t i = 0; i < recentPushButtons.size(); ++i) {
        QPushButton* b = recentPushButtons[i];
        b->setCursor(Qt::PointingHandCursor);
        // With three files, buttons 0 to 2 are filled and shown and 3 to 7 hidden; files beyond
        // the eighth get no button. The first part of an entry is the text shown, the second the
        // path, which also serves as tooltip. Showing is explicit because an earlier refresh may
        // have hidden the button.
        if (i < list.size()) {
            b->setText(QString::fromStdString(list[i].first) + "...");
            b->setToolTip(QString::fromStdString(list[i].second));
            b->show();
        } else {
            b->hide();
        }
    }
}

void QWelcomeScreen::showEvent(QShowEvent* event) {
    (void)event;
    // Done at show time rather than in the base constructor, where the buttons do not exist yet.
    // It also picks up files opened since the screen was last shown.
    refresh();
}

QWelcomeWidget::QWelcomeWidget(QWidget* parent, QWorkspaceWidget* workspace)
    : QWelcomeScreen(parent, workspace, false) {
    bannerLabel = new QLabel(welcomeFrame);
    bannerLabel->setObjectName("bannerLabel");
    bannerLabel->setGeometry(0, 0, 400, 76);
    // Giving the label to the base class lets refresh load its picture.
    m_banner = bannerLabel;
    auto* side = new QWidget(welcomeFrame);
    side->setObjectName("sideButtonsWidget");
    side->setGeometry(41, 110, 241, 351);
    // Without a layout, the column relies on the 241 by 351 size set just above.
    buildFileColumn(side, false);
    newPushButton->setObjectName("newProjectPushButton");
    newPushButton->setText(tr("New Project..."));
    newPushButton->setToolTip(tr("Create New Quillmere Project"));
    openPushButton->setObjectName("openProjectPushButton");
    openPushButton->setText(tr("Open Project..."));
    openPushButton->setToolTip(tr("Open a Quillmere Project"));

    using Site = WebLinks::Site;
    // Goes into the title of the last item and stays as read here; the version in the corner is
    // read again at each show.
    const QString version = versionText();
    auto* info = new QVBoxLayout(infoFrame);
    info->setContentsMargins(5, 5, 5, 5);
    info->setSpacing(0);
    // Two rows of fixed height fill the frame: 225 + 125, plus 5 pixels of margin above and below,
    // make 360 of its 380.
    auto* row1 = new QFrame(infoFrame);
    row1->setFixedHeight(225);
    auto* row1Layout = new QHBoxLayout(row1);
    row1Layout->setContentsMargins(0, 0, 0, 0);
    row1Layout->setSpacing(0);
    row1Layout->addWidget(createInfoItem(true, 2, tr("Getting Started Video Tutorials"),
                                         tr("Introducing Quillmere and creating your \nfirst Quillmere Project."),
                                         Site::Documentation, "Video_Getting_Started_Tutorial",
                                         "/workspaces/WelcomeTutorialVideo@2x.png",
                                         "/workspaces/WelcomeTutorialVideoOver@2x.png"));
    row1Layout->addWidget(createInfoItem(true, 2, tr("Download Example Projects"),
                                         tr("Learn by example with complete exciting \ndownloadable Projects."),
                                         Site::Documentation, "Example_Projects_Downloads",
                                         "/workspaces/WelcomeDownloadExample@2x.png",
                                         "/workspaces/WelcomeDownloadExampleOver@2x.png"));
    info->addWidget(row1);
    auto* row2 = new QFrame(infoFrame);
    row2->setFixedHeight(125);
    auto* row2Layout = new QHBoxLayout(row2);
    row2Layout->setContentsMargins(0, 0, 0, 0);
    row2Layout->setSpacing(0);
    // The columns mirror each other: 5 pixels of margin on the inner side of each leave 10 between
    // them, as the row itself adds no spacing.
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 5, 5, 5);
    left->setSpacing(10);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(5, 5, 0, 5);
    right->setSpacing(10);
    left->addWidget(createInfoItem(false, 2, tr("Reference Documentation"),
                                   tr("Detailed documentation of all \nQuillmere's functionality."),
                                   Site::Documentation, "", "/workspaces/WelcomeHelpPageIcon@2x.png", {}));
    left->addWidget(createInfoItem(false, 2, tr("Community Forum"),
                                   tr("Interact with Quillmere Artists \nand the Quillmere Developers."), Site::Forum,
                                   "/", "/workspaces/WelcomeForumIcon@2x.png", {}));
    right->addWidget(createInfoItem(false, 2, tr("Bug Tracker"), tr("Submit Bugs to Quillmere \nDevelopers to Fix."),
                                    Site::BugTracker, "/", "/workspaces/WelcomeBugsIcon@2x.png", {}));
    right->addWidget(createInfoItem(false, 2, tr("Whats New in '") + version + "'",
                                    tr("List of the exciting new features \nin this version of Quillmere."),
                                    Site::Documentation, "Version_History",
                                    "/workspaces/WelcomeWhatsNewPageIcon@2x.png", {}));
    row2Layout->addLayout(left);
    row2Layout->addLayout(right);
    info->addWidget(row2);

    connect(newPushButton, &QPushButton::released, this, &QWelcomeWidget::setNewProjectPushButton);
    connect(openPushButton, &QPushButton::released, this, &QWelcomeWidget::setOpenProjectPushButton);
    // released() carries no index, so each recent button has a slot of its own. The order matters:
    // handlers[i] must be the slot for entry i + 1, or a button would open a different file from
    // the one it names.
    void (QWelcomeWidget::*handlers[])() = {
        &QWelcomeWidget::setNewProject1PushButton, &QWelcomeWidget::setNewProject2PushButton,
        &QWelcomeWidget::setNewProject3PushButton, &QWelcomeWidget::setNewProject4PushButton,
        &QWelcomeWidget::setNewProject5PushButton, &QWelcomeWidget::setNewProject6PushButton,
        &QWelcomeWidget::setNewProject7PushButton, &QWelcomeWidget::setNewProject8PushButton};
    for (size_t i = 0; i < 8; ++i) connect(recentPushButtons[i], &QPushButton::released, this, handlers[i]);
}

void QWelcomeWidget::setNewProjectPushButton() {
    if (m_workspace) m_workspace->newProject();
}

void QWelcomeWidget::setOpenProjectPushButton() {
    if (m_workspace) m_workspace->openProject(true);
}

// Looks the entry up at the moment of the click. Nothing happens without a workspace, or when the
// list has become shorter than n since the buttons were filled.
void QWelcomeWidget::openRecent(int n) {
    const auto* entry = recentEntry(n);
    if (!m_workspace || !entry) return;
    // A copy: opening changes the list.
    const std::string path = entry->second;
    m_workspace->openProject(path, true);
}

QWelcomePaintWidget::QWelcomePaintWidget(QWidget* parent, QWorkspaceWidget* workspace)
    : QWelcomeScreen(parent, workspace, true) {
    // Both sizes must be set before the items are created, because createInfoItem writes them into
    // the style sheets as it builds. A later change would not reach items already made.
    m_titleSize = 12;
    m_descriptionSize = 10;
    auto* side = new QWidget(welcomeFrame);
    side->setObjectName("sideButtonsWidget");
    side->setGeometry(30, 60, 281, 371);
    // This screen lets a layout share out the column, in contrast to the fixed positions of the
    // project screen.
    buildFileColumn(side, true);
    newPushButton->setObjectName("newImagePushButton");
    newPushButton->setText(tr("New Image..."));
    newPushButton->setToolTip(tr("Create New Daubmere Image"));
    openPushButton->setObjectName("openImagePushButton");
    openPushButton->setText(tr("Open Image..."));
    openPushButton->setToolTip(tr("Open A Supported Image Type File"));

    using Site = WebLinks::Site;
    auto* info = new QVBoxLayout(infoFrame);
    info->setContentsMargins(5, 5, 5, 5);
    info->setSpacing(0);
    auto* title = new QLabel(tr("Welcome To Daubmere"), infoFrame);
    title->setMinimumHeight(34);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("QLabel { color: #eee; font-size: 24px; font-family: \"Arial\"; font-weight: bold; }");
    info->addWidget(title);
    auto* subtitle = new QLabel(tr(" From the independent developers of Quillmere"), infoFrame);
    subtitle->setMinimumHeight(24);
    subtitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(
        "QLabel { color: #bbb; font-size: 11px; font-family: \"Trebuchet MS\"; font-weight: normal; }");
    info->addWidget(subtitle);
    auto* gap = new QWidget(infoFrame);
    // The layout has no spacing of its own, so this empty widget keeps at least 18 pixels between
    // the headings and the links.
    gap->setMinimumHeight(18);
    info->addWidget(gap);
    const QString version = versionText();
    info->addWidget(createInfoItem(false, 2, tr("Documentation"),
                                   tr("Detailed documentation of all \nDaubmere's functionality."), Site::Documentation,
                                   "Daubmere", "/workspaces/WelcomeHelpPageIcon@2x.png", {}));
    info->addWidget(createInfoItem(false, 2, tr("Community Forum"),
                                   tr("Interact with Daubmere Artists \nand the Daubmere Developer."), Site::Forum, "/",
                                   "/workspaces/WelcomeForumIcon@2x.png", {}));
    info->addWidget(createInfoItem(false, 2, tr("Bug Tracker"), tr("Submit Bugs to Daubmere \nDevelopers to Fix."),
                                   Site::BugTracker, "/", "/workspaces/WelcomeBugsIcon@2x.png", {}));
    info->addWidget(createInfoItem(false, 2, tr("Whats New in '") + version + "'",
                                   tr("List of the exciting new features \nin this version of Daubmere."),
                                   Site::Documentation, "Daubmere_Version_History",
                                   "/workspaces/WelcomeWhatsNewPageIcon@2x.png", {}));

    connect(newPushButton, &QPushButton::released, this, &QWelcomePaintWidget::setNewImagePushButton);
    connect(openPushButton, &QPushButton::released, this, &QWelcomePaintWidget::setOpenImagePushButton);
    // The same pairing as on the project screen: the slot at position i answers the button at
    // position i, which shows recent entry i + 1.
    void (QWelcomePaintWidget::*handlers[])() = {
        &QWelcomePaintWidget::setNewImage1PushButton, &QWelcomePaintWidget::setNewImage2PushButton,
        &QWelcomePaintWidget::setNewImage3PushButton, &QWelcomePaintWidget::setNewImage4PushButton,
        &QWelcomePaintWidget::setNewImage5PushButton, &QWelcomePaintWidget::setNewImage6PushButton,
        &QWelcomePaintWidget::setNewImage7PushButton, &QWelcomePaintWidget::setNewImage8PushButton};
    for (size_t i = 0; i < 8; ++i) connect(recentPushButtons[i], &QPushButton::released, this, handlers[i]);
}

void QWelcomePaintWidget::setNewImagePushButton() {
    if (m_workspace) m_workspace->newImage();
}

void QWelcomePaintWidget::setOpenImagePushButton() {
    // Opening on this screen goes through the image import, not through openProject.
    if (m_workspace) m_workspace->importImages();
}

void QWelcomePaintWidget::openRecent(int n) {
    const auto* entry = recentEntry(n);
    if (!m_workspace || !entry) return;
    // Copied for the same reason as on the project screen: the entry belongs to a list that
    // opening a file can change, and the path has to last through the call.
    const std::string path = entry->second;
    m_workspace->openImageAsPanel(path, true);
}
