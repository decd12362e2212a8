#include "ServiceNetwork.h"
#include "QuillCoreStreams.h"
#include "UI/QSettingsValue.h"
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

namespace {

const char* const kCutReason = "quillCutReason";

void cut(QNetworkReply* reply, const QString& reason) {
    if (reply->isFinished() || reply->property(kCutReason).isValid()) return;
    reply->setProperty(kCutReason, reason);
    reply->abort();
}

} // namespace

namespace ServiceNetwork {

QUrl checkedEndpoint(const QString& text, const char* who) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        *out << who << " ! the service address is not an http or https address; nothing is sent" << std::endl;
        return {};
    }
    return url;
}

QUrl endpoint(QSettings& settings, const char* key, const char* who) {
    const auto text = QSettingsValue::toString(settings.value(QLatin1String(key)));
    return checkedEndpoint(QString::fromStdString(text.value_or(std::string())), who);
}

void bound(QNetworkReply* reply, const ReplyLimits& limits) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limits](qint64 received, qint64 total) {
        if (received > limits.maxBytes || total > limits.maxBytes)
            cut(reply, QString("the reply is larger than %1 bytes").arg(limits.maxBytes));
    });
    QTimer::singleShot(limits.timeoutMs, reply, [reply, limits] {
        cut(reply, QString("no complete reply within %1 ms").arg(limits.timeoutMs));
    });
}

std::optional<QByteArray> body(QNetworkReply* reply, const ReplyLimits& limits, QString& error) {
    if (const QVariant reason = reply->property(kCutReason); reason.isValid()) {
        error = reason.toString();
        return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        return std::nullopt;
    }
    QByteArray data = reply->read(limits.maxBytes + 1);
    if (data.size() > limits.maxBytes) {
        error = QString("the reply is larger than %1 bytes").arg(limits.maxBytes);
        return std::nullopt;
    }
    // A connection closed early can end a reply without an error: what it
    // announced tells. A compressed body's length is not its text's.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (announced.isValid() && (encoding.isEmpty() || encoding == "identity") &&
        announced.toLongLong() != qint64(data.size())) {
        error = QString("the reply ended after %1 of the %2 bytes it announced")
                    .arg(data.size())
                    .arg(announced.toLongLong());
        return std::nullopt;
    }
    return data;
}

} // namespace ServiceNetwork
