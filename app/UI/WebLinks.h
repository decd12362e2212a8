#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QSettings;

// The program's links to the maker's web pages. Each site is a base
// address in the settings, empty by default: a link whose base is empty
// opens nothing and says which setting to fill, so nothing reaches the
// network until a person enters an address.
namespace WebLinks {

enum class Site { Documentation, Forum, BugTracker };

// The settings key of a site's base and its name on the Services page of
// the preferences.
const char* settingKey(Site site);
QString settingName(Site site);

// The base followed by the page, with one "/" between them; empty when the
// base is empty.
QString pageAddress(const QString& base, const QString& page);
// The address of a page of a site from the settings; empty when unset.
QString address(const QSettings& settings, Site site, const QString& page);
QString address(Site site, const QString& page);

// The text that tells a person the site's address is not set.
QString missingText(Site site);

// Says that a site's address is missing: a title and a text for a box.
using Teller = std::function<void(const QString& title, const QString& text)>;

// Opens the page in the desktop's browser, or, without a base, tells
// through `tell` which setting to fill. Returns whether it opened.
bool open(Site site, const QString& page, const Teller& tell);
// Opens a full address made by address(); an empty one only tells that the
// site's setting is missing.
bool openAddress(const QString& address, Site site, const Teller& tell);
// Tells through the application's message box presenter.
Teller applicationTeller();

} // namespace WebLinks
