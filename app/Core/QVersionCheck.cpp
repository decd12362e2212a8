#include "Core/QVersionCheck.h"
#include "MachineInfo.h"
#include "QuillCoreStreams.h"
#include "QuillVersion.h"
#include "UI/MessagePresenter.h"
#include "UI/QSettingsValue.h"
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStringDecoder>
#include <QSysInfo>

namespace {

constexpr int kMaxKeyLength = 256;

} // namespace

QVersionCheck::QVersionCheck(const QString& productName, const UpdateCheckRequest& request,
                             std::shared_ptr<MessagePresenter> presenter, const ServiceNetwork::ReplyLimits& limits,
                             const QString& settingsFile)
    : m_productName(productName), m_presenter(std::move(presenter)), m_limits(limits), m_settingsFile(settingsFile) {
    if (request.service.isEmpty()) return;
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &QVersionCheck::replyFinishedUpdateInfo);
    const QString address = requestAddress(request);
    *out << std::endl << std::endl << address.toStdString() << std::endl << std::endl;
    QNetworkReply* reply = m_manager->get(QNetworkRequest(QUrl(address, QUrl::TolerantMode)));
    ServiceNetwork::bound(reply, m_limits);
    m_sent = true;
}

QVersionCheck::~QVersionCheck() = default;

UpdateCheckRequest QVersionCheck::requestFromSettings() {
    QSettings settings;
    UpdateCheckRequest request;
    request.service = ServiceNetwork::endpoint(settings, ServiceNetwork::updateCheckUrlKey, "QVersionCheck");
    request.appVersion = QStringLiteral(QUILL_VERSION_STRING);
    request.osVersion = getOSVersion();
    request.osBuildWidth = osBuildWidth(QSysInfo::currentCpuArchitecture());
    request.machineId = getMachineID();
    return request;
}

QString QVersionCheck::requestAddress(const UpdateCheckRequest& request) {
    QString base = request.service.toString(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // osType 3: Linux (the service's other types are other systems).
    return base + QStringLiteral("/getUpdateInfoString01.php?appType=1&appVersion=") + request.appVersion +
           QStringLiteral("&appBuildWidth=64&osType=3&osVersion=") + request.osVersion +
           QStringLiteral("&osBuildWidth=") + request.osBuildWidth + QStringLiteral("&machineID=") + request.machineId;
}

std::optional<QVersionCheck::Reply> QVersionCheck::parseReply(const QByteArray& body, QString& error) {
    if (body.contains('\0')) {
        error = QStringLiteral("the reply holds NUL bytes");
        return std::nullopt;
    }
    // Stateless: a sequence cut off at the end is an error, not kept for more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) {
        error = QStringLiteral("the reply is not UTF-8 text");
        return std::nullopt;
    }
    Reply reply;
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    reply.key = lineEnd < 0 ? text : text.left(lineEnd + 1);
    reply.message = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);
    QString bare = reply.key;
    while (bare.endsWith(QLatin1Char('\n')) || bare.endsWith(QLatin1Char('\r'))) bare.chop(1);
    if (bare.size() > kMaxKeyLength) {
        error = QStringLiteral("the update key is longer than %1 characters").arg(kMaxKeyLength);
        return std::nullopt;
    }
    // The key names a settings entry: it may not reach into other groups.
    for (const QChar c : bare) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) {
            error = QStringLiteral("the update key holds a separator or control character");
            return std::nullopt;
        }
    }
    return reply;
}

void QVersionCheck::replyFinishedUpdateInfo(QNetworkReply* reply) {
    reply->deleteLater();
    QString error;
    std::optional<QByteArray> body = ServiceNetwork::body(reply, m_limits, error);
    std::optional<Reply> parsed;
    if (body) parsed = parseReply(*body, error);
    if (!parsed) {
        *out << "Error Retrieving Quillmere Update Info: " << error.toStdString() << std::endl;
        emit done();
        return;
    }
    m_updateKey = parsed->key;
    m_updateMessage = parsed->message;
    const QString suppressionKey = QStringLiteral("UI/DontShowDialog/") + m_updateKey;
    *out << "GetUpdateStringDone: " << std::endl
         << "  " << m_updateKey.toStdString() << std::endl
         << m_updateMessage.toStdString() << std::endl;

    std::unique_ptr<QSettings> store = m_settingsFile.isEmpty()
                                           ? std::make_unique<QSettings>()
                                           : std::make_unique<QSettings>(m_settingsFile, QSettings::IniFormat);
    QSettings& settings = *store;
    const bool suppressed = QSettingsValue::toBool(settings.value(suppressionKey)).value_or(false);
    if (!m_updateMessage.isEmpty() && !suppressed && m_presenter) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Information;
        notice.title = m_productName + tr(": Update is Available.");
        notice.text = m_updateMessage;
        notice.checkBoxText = tr("Do not show this message again.");
        notice.checked = false;
        notice.minimumWidth = 400;
        const MessageAnswer answer = m_presenter->show(notice);
        settings.setValue(suppressionKey, answer.checked);
    }
    emit done();
}
