#include "WebLinks.h"
#include "QCustomApplication.h"
#include "ServiceNetwork.h"
#include "UI/MessagePresenter.h"
#include "UI/QMessageBoxPresenter.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QSettings>

namespace WebLinks {

const char* settingKey(Site site) {
    switch (site) {
        case Site::Documentation: return ServiceNetwork::documentationUrlKey;
        case Site::Forum: return ServiceNetwork::forumUrlKey;
        case Site::BugTracker: return ServiceNetwork::bugTrackerUrlKey;
    }
    return ServiceNetwork::documentationUrlKey;
}

QString settingName(Site site) {
    switch (site) {
        case Site::Documentation: return QCoreApplication::translate("WebLinks", "Documentation");
        case Site::Forum: return QCoreApplication::translate("WebLinks", "Forum");
        case Site::BugTracker: return QCoreApplication::translate("WebLinks", "Bug Tracker");
    }
    return {};
}

QString pageAddress(const QString& base, const QString& page) {
    QString trimmed = base.trimmed();
    if (trimmed.isEmpty()) return {};
    if (page.isEmpty()) return trimmed;
    const bool slashBase = trimmed.endsWith('/');
    const bool slashPage = page.startsWith('/');
    if (slashBase && slashPage) return trimmed + page.mid(1);
    if (slashBase || slashPage) return trimmed + page;
    return trimmed + "/" + page;
}

QString address(const QSettings& settings, Site site, const QString& page) {
    return pageAddress(settings.value(settingKey(site)).toString(), page);
}

QString address(Site site, const QString& page) { return address(QSettings(), site, page); }

QString missingText(Site site) {
    return QCoreApplication::translate("WebLinks", "No %1 address is set, so this link opens nothing.\n\nEnter the "
                                                   "address as \"%1\" on the Services page of the preferences.")
        .arg(settingName(site));
}

bool openAddress(const QString& url, Site site, const Teller& tell) {
    if (url.isEmpty()) {
        if (tell) tell(QCoreApplication::translate("WebLinks", "Web Link:"), missingText(site));
        return false;
    }
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
    return true;
}

bool open(Site site, const QString& page, const Teller& tell) { return openAddress(address(site, page), site, tell); }

Teller applicationTeller() {
    return [](const QString& title, const QString& text) {
        MessageNotice notice;
        notice.title = title;
        notice.text = text;
        if (QCustomApplication* app = QCustomApplication::instance()) {
            app->messagePresenter().show(notice);
            return;
        }
        QMessageBoxPresenter boxes;
        boxes.show(notice);
    };
}

} // namespace WebLinks
