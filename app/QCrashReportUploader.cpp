/*
 * Offers the crash report folders of earlier runs to the person and, if they agree, posts them one
 * at a time. What became of a report is kept in its folder as an empty marker file, so the next
 * run can tell which are still pending. start() fills the queue, sendNext() posts its front, and
 * replyFinished() removes that entry and asks for the next until finished() ends the chain.
 */
#include "QCrashReportUploader.h"
#include "QuillCoreStreams.h"
#include "UI/MessagePresenter.h"
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const char* const kUploaded = "uploaded";
const char* const kKept = "kept";
// What one file of a report may add to its upload.
constexpr qint64 kMaxFileBytes = 4 << 20;

QStringList reportFolders(const QString& folder) {
    // Names carry the time first, so name order is age order.
    return QDir(folder).entryList({QStringLiteral("crash-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The file's existence is the whole mark; nothing is written into it.
void mark(const QString& report, const char* marker) {
    QFile file(report + QLatin1Char('/') + QLatin1String(marker));
    if (file.open(QIODevice::WriteOnly)) file.close();
}

} // namespace

QCrashReportUploader::QCrashReportUploader(const QString& reportsFolder, const QUrl& endpoint, QObject* parent)
    : QObject(parent), m_folder(reportsFolder), m_endpoint(endpoint) {}

QCrashReportUploader::~QCrashReportUploader() = default;

QStringList QCrashReportUploader::pendingReports(const QString& reportsFolder) {
    QStringList pending;
    for (const QString& name : reportFolders(reportsFolder)) {
        const QDir dir(reportsFolder + QLatin1Char('/') + name);
        // QDir::exists() with a name finds files too, so either marker takes the folder off the
        // list.
        if (!dir.exists(QLatin1String(kUploaded)) && !dir.exists(QLatin1String(kKept))) pending << dir.absolutePath();
    }
    return pending;
}

void QCrashReportUploader::pruneReports(const QString& reportsFolder, int keep) {
    const QStringList names = reportFolders(reportsFolder);
    // With 12 folders and keep at 10 the loop stops at index 2, so the two oldest go. Markers are
    // not looked at: a pending report can be deleted too.
    for (qsizetype i = 0; i + keep < names.size(); ++i)
        QDir(reportsFolder + QLatin1Char('/') + names[i]).removeRecursively();
}

void QCrashReportUploader::start(MessagePresenter& presenter) {
    m_queue = pendingReports(m_folder);
    if (m_queue.isEmpty() || !m_endpoint.isValid() || m_endpoint.isEmpty()) {
        // Queued, so finished() arrives after start() has returned, as it does when reports are
        // sent.
        QMetaObject::invokeMethod(this, &QCrashReportUploader::finished, Qt::QueuedConnection);
        return;
    }
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Question;
    notice.title = tr("Quillmere: Crash Report");
    notice.text = tr("Quillmere closed unexpectedly. A report of what happened was kept in:\n%1\n\n"
                     "Send it to help fix the problem? It holds the program's log and settings.")
                      .arg(m_queue.join(QLatin1Char('\n')));
    notice.acceptText = tr("Send Report");
    notice.rejectText = tr("Do Not Send");
    if (!presenter.show(notice).accepted) {
        for (const QString& report : m_queue) mark(report, kKept);
        m_queue.clear();
        *out << "QCrashReportUploader::start + crash reports kept, not sent" << std::endl;
        QMetaObject::invokeMethod(this, &QCrashReportUploader::finished, Qt::QueuedConnection);
        return;
    }
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &QCrashReportUploader::replyFinished);
    sendNext();
}

void QCrashReportUploader::sendNext() {
    if (m_queue.isEmpty()) {
        emit finished();
        return;
    }
    const QDir report(m_queue.front());
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const QString& name : report.entryList(QDir::Files, QDir::Name)) {
        QFile file(report.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Of a larger file the end is sent: one of 6 MiB is read from offset 2 MiB, which keeps a
        // log's latest lines.
        if (file.size() > kMaxFileBytes) file.seek(file.size() - kMaxFileBytes);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
        part.setBody(file.read(kMaxFileBytes));
        multipart->append(part);
    }
    QNetworkReply* reply = m_manager->post(QNetworkRequest(m_endpoint), multipart);
    // The post reads from the multipart while it runs, so it must live as long as the reply and is
    // deleted with it.
    multipart->setParent(reply);
    // Tells replyFinished() which report this was. It is the same absolute path as the queue
    // entry, so removeAll() finds it.
    reply->setProperty("quillReport", report.absolutePath());
    ServiceNetwork::bound(reply, m_limits);
}

void QCrashReportUploader::replyFinished(QNetworkReply* reply) {
    reply->deleteLater();
    const QString report = reply->property("quillReport").toString();
    // Removed after a failure as well; otherwise sendNext() would post the same report again
    // without end.
    m_queue.removeAll(report);
    QString error;
    if (ServiceNetwork::body(reply, m_limits, error)) {
        mark(report, kUploaded);
        ++m_sent;
    } else {
        // Left pending: the next run offers it again.
        *out << "QCrashReportUploader::replyFinished ! a crash report was not sent: " << error.toStdString()
             << std::endl;
    }
    sendNext();
}
