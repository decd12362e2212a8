#pragma once
#include "ServiceNetwork.h"
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class MessagePresenter;
class QNetworkAccessManager;
class QNetworkReply;

// What the update request tells the service.
struct UpdateCheckRequest {
    // The service's base address; empty sends nothing.
    QUrl service;
    QString appVersion;
    QString osVersion;
    QString osBuildWidth;
    // May be empty.
    QString machineId;
};

// Asks the update service once whether a newer version exists. The reply's
// first line is an update key, the rest a message shown once in a box that
// the person can silence for that key ("UI/DontShowDialog/" + key).
class QVersionCheck : public QObject {
    Q_OBJECT
public:
    struct Reply {
        // The first line with its line end, as the service sent it.
        QString key;
        QString message;
    };

    // Sends the request at once unless the service address is empty. The
    // answer to the box is kept in the application's settings, or in the
    // INI file `settingsFile` when one is named.
    QVersionCheck(const QString& productName, const UpdateCheckRequest& request,
                  std::shared_ptr<MessagePresenter> presenter, const ServiceNetwork::ReplyLimits& limits = {},
                  const QString& settingsFile = {});
    ~QVersionCheck() override;

    // The request as the program makes it: the service address from the
    // application's settings, this program, system and machine.
    static UpdateCheckRequest requestFromSettings();

    // The address asked: service + "/getUpdateInfoString01.php?appType=1..."
    static QString requestAddress(const UpdateCheckRequest& request);

    // A reply body split into key and message; nothing, with `error` set,
    // for a body that is not UTF-8 text, holds NUL bytes, or whose key is
    // longer than 256 characters or would not stay one settings key.
    static std::optional<Reply> parseReply(const QByteArray& body, QString& error);

    bool requestSent() const { return m_sent; }
    const QString& updateKey() const { return m_updateKey; }
    const QString& updateMessage() const { return m_updateMessage; }

signals:
    // The reply was handled (also after an error).
    void done();

public slots:
    void replyFinishedUpdateInfo(QNetworkReply* reply);

private:
    QNetworkAccessManager* m_manager = nullptr;
    QString m_updateKey;
    QString m_updateMessage;
    QString m_productName;
    std::shared_ptr<MessagePresenter> m_presenter;
    ServiceNetwork::ReplyLimits m_limits;
    QString m_settingsFile;
    bool m_sent = false;
};
