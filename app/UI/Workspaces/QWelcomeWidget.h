#pragma once
#include "UI/WebLinks.h"
#include <QString>
#include <QWidget>
#include <array>
#include <deque>
#include <string>
#include <utility>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QVBoxLayout;
class QWorkspaceWidget;

// What the two start screens share: the framed background, the "File:"
// column with its two buttons, up to eight recent entries read at every
// showing, and link items whose every element opens one web page. Every
// request goes to the workspace; the screen opens nothing itself.
class QWelcomeScreen : public QWidget {
    Q_OBJECT
public:
    using RecentList = std::deque<std::pair<std::string, std::string>>;

    // The recent entries at this moment: the application's list.
    static const RecentList& recentFiles();

    QFrame* welcomeFrame = nullptr;
    QFrame* infoFrame = nullptr;
    QLabel* versionNumberLabel = nullptr;
    QLabel* beginLabel = nullptr;
    QLabel* continueLabel = nullptr;
    QPushButton* newPushButton = nullptr;
    QPushButton* openPushButton = nullptr;
    std::array<QPushButton*, 8> recentPushButtons{};
    QFrame* dividingLine = nullptr;

public slots:
    void setLinkPushButton();

protected:
    // `paint` picks the paint product's picture folder and colours.
    QWelcomeScreen(QWidget* parent, QWorkspaceWidget* workspace, bool paint);

    void showEvent(QShowEvent* event) override;

    // The file column at `column` inside the frame; a layout column in the
    // paint screen, fixed places in the storyboard one.
    void buildFileColumn(QWidget* column, bool laidOut);
    // A link item of the info frame: a picture item (picture and hover
    // picture) or an icon item; two description lines.
    QWidget* createInfoItem(bool pictureItem, int lines, const QString& title, const QString& description,
                            WebLinks::Site site, const QString& page, const QString& picture,
                            const QString& hoverPicture);
    QString buttonStyle() const;
    // The recent entry N (from 1) at the moment of the click, or null.
    const std::pair<std::string, std::string>* recentEntry(int n) const;
    void refresh();
    static QString versionText();

    QWorkspaceWidget* m_workspace;
    bool m_paint;
    QString m_pictures;
    QLabel* m_banner = nullptr;
    int m_titleSize = 13;
    int m_descriptionSize = 11;
};

// The storyboard product's start screen: new and open project, the recent
// projects, six links and the version under a banner logo.
class QWelcomeWidget : public QWelcomeScreen {
    Q_OBJECT
public:
    QWelcomeWidget(QWidget* parent, QWorkspaceWidget* workspace);

    QLabel* bannerLabel = nullptr;

public slots:
    void setNewProjectPushButton();
    void setOpenProjectPushButton();
    void setNewProject1PushButton() { openRecent(1); }
    void setNewProject2PushButton() { openRecent(2); }
    void setNewProject3PushButton() { openRecent(3); }
    void setNewProject4PushButton() { openRecent(4); }
    void setNewProject5PushButton() { openRecent(5); }
    void setNewProject6PushButton() { openRecent(6); }
    void setNewProject7PushButton() { openRecent(7); }
    void setNewProject8PushButton() { openRecent(8); }

private:
    void openRecent(int n);
};

// The paint product's start screen: new image, open images, the recent
// images, a title and four links.
class QWelcomePaintWidget : public QWelcomeScreen {
    Q_OBJECT
public:
    QWelcomePaintWidget(QWidget* parent, QWorkspaceWidget* workspace);

public slots:
    void setNewImagePushButton();
    void setOpenImagePushButton();
    void setNewImage1PushButton() { openRecent(1); }
    void setNewImage2PushButton() { openRecent(2); }
    void setNewImage3PushButton() { openRecent(3); }
    void setNewImage4PushButton() { openRecent(4); }
    void setNewImage5PushButton() { openRecent(5); }
    void setNewImage6PushButton() { openRecent(6); }
    void setNewImage7PushButton() { openRecent(7); }
    void setNewImage8PushButton() { openRecent(8); }

private:
    void openRecent(int n);
};
