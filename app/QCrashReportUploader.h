#pragma once
#include "ServiceNetwork.h"
#include <QObject>
#include <QStringList>
#include <QUrl>

class MessagePresenter;
class QNetworkAccessManager;
class QNetworkReply;

// Sends the crash reports that earlier runs left, one multipart POST per
// report, to the configured address; the crash handler itself never sends.
// The person is asked first. A sent report is marked "uploaded", a refused
// one "kept", and neither is offered again.
class QCrashReportUploader : public QObject {
    Q_OBJECT
public:
    // Reports kept at most; older ones are deleted.
    static constexpr int maxKeptReports = 10;

    QCrashReportUploader(const QString& reportsFolder, const QUrl& endpoint, QObject* parent = nullptr);
    ~QCrashReportUploader() override;

    void setReplyLimits(const ServiceNetwork::ReplyLimits& limits) { m_limits = limits; }

    // Report folders neither sent nor refused, oldest first.
    static QStringList pendingReports(const QString& reportsFolder);
    // Deletes all but the newest `keep` report folders.
    static void pruneReports(const QString& reportsFolder, int keep = maxKeptReports);

    // Offers the pending reports through `presenter` and sends them when
    // the person agrees; finished() follows (at once when there is nothing
    // to send or no address).
    void start(MessagePresenter& presenter);

    int sentCount() const { return m_sent; }

signals:
    void finished();

private:
    void sendNext();
    void replyFinished(QNetworkReply* reply);

    QString m_folder;
    QUrl m_endpoint;
    ServiceNetwork::ReplyLimits m_limits;
    QNetworkAccessManager* m_manager = nullptr;
    QStringList m_queue;
    int m_sent = 0;
};
