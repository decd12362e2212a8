#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkReply;
class QSettings;

// What the outside services share: their addresses, which are settings and
// empty by default (nothing is sent then), and the bounds on their answers,
// which are outside input.
namespace ServiceNetwork {

// Base address of the update service; the check adds its own path.
inline constexpr const char* updateCheckUrlKey = "Services/updateCheckUrl";
// The analytics server with its application key and checksum salt.
inline constexpr const char* analyticsUrlKey = "Services/analyticsUrl";
inline constexpr const char* analyticsAppKeyKey = "Services/analyticsAppKey";
inline constexpr const char* analyticsSaltKey = "Services/analyticsSalt";
// Where crash reports are posted.
inline constexpr const char* crashReportUrlKey = "Services/crashReportUrl";
// Bases of the web links: the online documentation, the forum and the bug
// tracker; page names follow.
inline constexpr const char* documentationUrlKey = "Services/documentationUrl";
inline constexpr const char* forumUrlKey = "Services/forumUrl";
inline constexpr const char* bugTrackerUrlKey = "Services/bugTrackerUrl";

// `text` as a service address: an http or https address with a host, else
// an empty address. A refused text is logged under `who`; an empty one is
// not.
QUrl checkedEndpoint(const QString& text, const char* who);
// The address stored under `key`, checked as above.
QUrl endpoint(QSettings& settings, const char* key, const char* who);

struct ReplyLimits {
    qint64 maxBytes = 64 * 1024;
    int timeoutMs = 30000;
};

// Cuts `reply` off once it has brought more than the limit's bytes or run
// longer than its time; the reason stays with the reply for body().
void bound(QNetworkReply* reply, const ReplyLimits& limits);

// The body of a finished reply, or nothing with `error` saying why: the
// network's or the server's error, the bound that cut it off, or a body
// other than the length the reply announced.
std::optional<QByteArray> body(QNetworkReply* reply, const ReplyLimits& limits, QString& error);

} // namespace ServiceNetwork
