/*
 * Turns sessions and usage events into form-encoded bodies and posts them one after another.
 * Events wait in one queue until packEvents() turns them into bodies in a second queue; sendNext()
 * takes the front of that one when nothing is in flight, and replyFinished() either moves on or
 * puts the body back. A body is fixed when it is queued, so metrics, salt and device id should be
 * set before start().
 */
#include "QCountlyClient.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QTimer>

// Becomes null by itself when the application deletes the client, so existingInstance() cannot
// hand out a dangling pointer.
QPointer<QCountlyClient> QCountlyClient::s_instance;

namespace {

const char* const kSdkName = "quillmere-qt";
const char* const kSdkVersion = "1.0";

// Percent-encoding leaves plain ASCII, so the Latin-1 conversions here and in requestBody() lose
// nothing.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// Sunday is 0, as the server counts.
int dayOfWeek(const QDateTime& t) { return t.date().dayOfWeek() % 7; }

} // namespace

QCountlyClient::QCountlyClient(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }) {}

QCountlyClient::~QCountlyClient() = default;

QCountlyClient* QCountlyClient::instance() {
    if (!s_instance && QCoreApplication::instance()) s_instance = new QCountlyClient(QCoreApplication::instance());
    return s_instance.data();
}

QCountlyClient* QCountlyClient::existingInstance() { return s_instance.data(); }

void QCountlyClient::setMetrics(const std::string& os, const std::string& osVersion, const std::string& device,
                                const std::string& resolution, const std::string& carrier,
                                const std::string& appVersion) {
    // Replaces the whole set. start() reads it once for begin_session, so a change made later does
    // not reach the running session.
    m_metrics = {{QStringLiteral("_os"), os},           {QStringLiteral("_os_version"), osVersion},
                 {QStringLiteral("_device"), device},   {QStringLiteral("_resolution"), resolution},
                 {QStringLiteral("_carrier"), carrier}, {QStringLiteral("_app_version"), appVersion}};
}

void QCountlyClient::setDeviceID(const std::string& id, bool) { m_deviceId = id; }

void QCountlyClient::setUpdateInterval(size_t milliseconds) {
    // Zero would make the timer fire on every pass of the event loop, so it becomes 1 ms.
    m_updateInterval = milliseconds > 0 ? milliseconds : 1;
    if (m_timer) m_timer->setInterval(int(m_updateInterval));
}

bool QCountlyClient::updatesRunning() const { return m_timer && m_timer->isActive(); }

void QCountlyClient::log(int level, const std::string& message) const {
    if (m_logger) m_logger(level, message);
}

QDateTime QCountlyClient::now() const { return m_clock(); }

void QCountlyClient::start(const std::string& appKey, const std::string& host, int port, bool runUpdates) {
    // A second start without a stop() changes nothing: the first key and server stay.
    if (m_started) return;
    m_appKey = appKey;
    m_server = ServiceNetwork::checkedEndpoint(fromStd(host), "QCountlyClient::start");
    // Setting a port on an empty URL would make it non-empty, and canSend() would then take it for
    // a server.
    if (!m_server.isEmpty() && port != -1) m_server.setPort(port);
    // Has to be set before the test below, because canSend() also asks for it.
    m_started = true;
    if (!canSend()) {
        log(Warning, "no analytics server or application key is set; nothing is sent");
        holdEventsWithin(maxHeldEvents);
        return;
    }
    QJsonObject metrics;
    for (const auto& [name, value] : m_metrics) metrics.insert(name, fromStd(value));
    // Durations are counted from here until the first heartbeat moves the mark.
    m_sessionUpdated = now();
    // Queued before packEvents() runs below, so the server hears of the session before the events
    // of it.
    queueRequest(
        {{QStringLiteral("begin_session"), QStringLiteral("1")},
         {QStringLiteral("metrics"), QString::fromUtf8(QJsonDocument(metrics).toJson(QJsonDocument::Compact))}});
    if (runUpdates) {
        m_timer = new QTimer(this);
        m_timer->setInterval(int(m_updateInterval));
        connect(m_timer, &QTimer::timeout, this, &QCountlyClient::updateSession);
        m_timer->start();
    }
    // Events recorded before the start go out in batches too.
    if (m_events.size() >= m_maxEvents) packEvents();
    sendNext();
}

void QCountlyClient::stop() {
    if (!m_started) return;
    // Stopped first, so that no update runs inside the event loop of the flush below.
    if (m_timer) m_timer->stop();
    if (canSend()) {
        // Events are packed before end_session is queued, so the session's end is the last
        // request.
        packEvents();
        // Covers what no heartbeat has reported: 25 seconds after the last one this sends 25. A
        // clock set back gives a negative number, sent as 0.
        const qint64 seconds = m_sessionUpdated.secsTo(now());
        queueRequest({{QStringLiteral("end_session"), QStringLiteral("1")},
                      {QStringLiteral("session_duration"), QString::number(std::max<qint64>(seconds, 0))}});
        if (QCoreApplication::instance()) flushEvents(std::chrono::milliseconds(2000));
    }
    // Cleared last, since the flush above needs canSend() to be true.
    m_started = false;
}

bool QCountlyClient::flushEvents(std::chrono::milliseconds timeout) {
    if (!canSend()) return m_events.empty();
    packEvents();
    sendNext();
    QElapsedTimer clock;
    clock.start();
    // The wait runs a nested event loop, so timers, input and other GUI work go on during it and
    // may call back into this object.
    QEventLoop loop;
    QTimer tick;
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &QCountlyClient::requestFinished, &loop, &QEventLoop::quit);
    // The tick wakes the loop every 50 ms so that the elapsed time is looked at even when no reply
    // comes.
    tick.start(50);
    // A success sends the next request itself; a failure leaves it for the
    // next update, and the flush gives up.
    while (m_inFlight && clock.elapsed() < timeout.count()) loop.exec();
    return pendingRequests() == 0 && m_events.empty();
}

void QCountlyClient::RecordEvent(const std::string& key, const Segmentation& segmentation, int count) {
    // Stamped when recorded, so an event keeps its own time however long it waits for its batch.
    m_events.push_back({key, segmentation, count, now()});
    if (!canSend()) {
        holdEventsWithin(maxHeldEvents);
        return;
    }
    // With the default limit of 100 the hundredth waiting event sends the batch; fewer wait for
    // the next update.
    if (m_events.size() >= m_maxEvents) {
        packEvents();
        sendNext();
    }
}

void QCountlyClient::updateSession() {
    if (!canSend()) return;
    packEvents();
    const QDateTime t = now();
    const qint64 seconds = m_sessionUpdated.secsTo(t);
    // With a 500 ms interval, updates up to 59 seconds after the mark send no heartbeat; at 60 one
    // goes out with the value 60 and the count starts again.
    if (seconds >= sessionHeartbeatSeconds) {
        queueRequest({{QStringLiteral("session_duration"), QString::number(seconds)}});
        m_sessionUpdated = t;
    }
    sendNext();
}

void QCountlyClient::holdEventsWithin(size_t limit) {
    while (m_events.size() > limit) m_events.pop_front();
}

QByteArray QCountlyClient::requestBody(const std::vector<std::pair<QString, QString>>& extra) const {
    const QDateTime t = now();
    // The timestamp is in milliseconds and the zone in minutes: an offset of 7200 seconds from UTC
    // is sent as 120.
    std::vector<std::pair<QString, QString>> fields = {
        {QStringLiteral("app_key"), fromStd(m_appKey)},
        {QStringLiteral("device_id"), fromStd(m_deviceId)},
        {QStringLiteral("sdk_name"), QLatin1String(kSdkName)},
        {QStringLiteral("sdk_version"), QLatin1String(kSdkVersion)},
        {QStringLiteral("timestamp"), QString::number(t.toMSecsSinceEpoch())},
        {QStringLiteral("hour"), QString::number(t.time().hour())},
        {QStringLiteral("dow"), QString::number(dayOfWeek(t))},
        {QStringLiteral("tz"), QString::number(t.offsetFromUtc() / 60)}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    QString body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += QLatin1Char('&');
        body += name + QLatin1Char('=') + encoded(value);
    }
    QByteArray bytes = body.toLatin1();
    // The sum covers the finished, encoded body followed by the salt. Nothing may be changed or
    // added after it except the checksum field itself.
    if (!m_salt.empty()) {
        const QByteArray sum =
            QCryptographicHash::hash(bytes + QByteArray::fromStdString(m_salt), QCryptographicHash::Sha256).toHex();
        bytes += "&checksum256=" + sum;
    }
    return bytes;
}

void QCountlyClient::queueRequest(const std::vector<std::pair<QString, QString>>& extra) {
    m_requests.push_back(requestBody(extra));
    // The body in flight is not in this queue and does not count. When 100 are waiting, one more
    // pushes out the oldest.
    while (m_requests.size() > maxPendingRequests) {
        m_requests.pop_front();
        log(Warning, "too many analytics requests waiting; the oldest was dropped");
    }
}

void QCountlyClient::packEvents() {
    // Packs until the queue is empty: 250 events at a limit of 100 become requests of 100, 100 and
    // 50. The setter keeps the limit at 1 or more, so each round takes at least one event.
    while (!m_events.empty()) {
        QJsonArray events;
        for (size_t i = 0; i < m_maxEvents && !m_events.empty(); ++i) {
            const Event& e = m_events.front();
            QJsonObject segmentation;
            for (const auto& [name, value] : e.segmentation) segmentation.insert(fromStd(name), fromStd(value));
            QJsonObject event{{QStringLiteral("key"), fromStd(e.key)},
                              {QStringLiteral("count"), e.count},
                              {QStringLiteral("timestamp"), e.time.toMSecsSinceEpoch()},
                              {QStringLiteral("hour"), e.time.time().hour()},
                              {QStringLiteral("dow"), dayOfWeek(e.time)}};
            if (!segmentation.isEmpty()) event.insert(QStringLiteral("segmentation"), segmentation);
            events.append(event);
            // `e` refers to the front element, so it may go only after its last use.
            m_events.pop_front();
        }
        queueRequest(
            {{QStringLiteral("events"), QString::fromUtf8(QJsonDocument(events).toJson(QJsonDocument::Compact))}});
    }
}

void QCountlyClient::sendNext() {
    if (m_inFlight || m_requests.empty() || !canSend()) return;
    if (!m_manager) m_manager = new QNetworkAccessManager(this);
    QUrl url = m_server;
    // Trailing slashes are cut so that a server path of "/stats/" gives "/stats/i" and not
    // "/stats//i".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/i"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Kept beside the reply so that a failed request can be put back unchanged, with its first
    // timestamp and checksum.
    m_inFlightBody = m_requests.front();
    m_requests.pop_front();
    m_inFlight = m_manager->post(request, m_inFlightBody);
    ServiceNetwork::bound(m_inFlight, m_limits);
    connect(m_inFlight, &QNetworkReply::finished, this, [this, reply = m_inFlight] { replyFinished(reply); });
}

bool QCountlyClient::acceptedReply(const QByteArray& body) {
    // The match is exact: {"result":"Success"} passes, while "success", an array or broken JSON
    // does not.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError && doc.isObject() &&
           doc.object().value(QStringLiteral("result")).toString() == QLatin1String("Success");
}

void QCountlyClient::replyFinished(QNetworkReply* reply) {
    // Deleted later because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (reply != m_inFlight) return;
    // Cleared before the signal and sendNext() below, since both pendingRequests() and sendNext()
    // read it.
    m_inFlight = nullptr;
    QString error;
    const std::optional<QByteArray> body = ServiceNetwork::body(reply, m_limits, error);
    // The status is 0 when no HTTP answer came. So a 404 is dropped for good, while a 503 or a
    // lost connection is tried again.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = false;
    bool done = true;
    if (body && acceptedReply(*body)) {
        ok = true;
    } else if (status != 0 && status < 500) {
        // The server took the request and did not accept it: it would not
        // accept it again.
        log(Warning, "the analytics server did not accept a request" +
                         (error.isEmpty() ? std::string() : ": " + error.toStdString()));
    } else {
        done = false;
        // Goes back to the front, so the order of session and events holds.
        m_requests.push_front(m_inFlightBody);
        log(Warning, "analytics request failed, kept for the next update: " +
                         (error.isEmpty() ? std::string("no answer") : error.toStdString()));
    }
    // flushEvents() leaves its inner loop on this signal, but only after this function has
    // returned. By then sendNext() has put the next request in flight, and the flush waits on.
    emit requestFinished(ok);
    if (done) sendNext();
}
