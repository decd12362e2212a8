#pragma once
#include "ServiceNetwork.h"
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// A small client of the Countly analytics server's write API ("/i"):
// sessions with their metrics, and recorded usage events sent in batches.
// Events are queued; once `maxEvents` are waiting they go out as one
// request, and every update interval the rest of the queue goes out with
// the session's heartbeat. Requests are form-encoded POSTs, checksummed with
// the salt when one is set, sent one at a time and kept for the next update
// when the server cannot be reached. Everything runs on the GUI thread.
class QCountlyClient : public QObject {
    Q_OBJECT
public:
    using Segmentation = std::map<std::string, std::string>;
    using Logger = std::function<void(int level, const std::string& message)>;
    enum LogLevel { Debug = 1, Info = 2, Warning = 3, Error = 4, Fatal = 5 };

    // Events held while nothing can be sent (not started, or no server):
    // the oldest are dropped beyond this.
    static constexpr size_t maxHeldEvents = 1000;
    // Requests waiting to be sent; the oldest are dropped beyond this.
    static constexpr size_t maxPendingRequests = 100;
    // Seconds between session heartbeats.
    static constexpr int sessionHeartbeatSeconds = 60;

    explicit QCountlyClient(QObject* parent = nullptr);
    ~QCountlyClient() override;

    // The program's client, made on first use as a child of the
    // application; null without an application.
    static QCountlyClient* instance();
    // The program's client if it was made and still exists.
    static QCountlyClient* existingInstance();

    void setMetrics(const std::string& os, const std::string& osVersion, const std::string& device,
                    const std::string& resolution, const std::string& carrier, const std::string& appVersion);
    // Without merging: an earlier id is simply replaced.
    void setDeviceID(const std::string& id, bool merge = false);
    void setLogger(Logger logger) { m_logger = std::move(logger); }
    void setMaxEvents(size_t count) { m_maxEvents = count > 0 ? count : 1; }
    void setUpdateInterval(size_t milliseconds);
    void setSalt(const std::string& salt) { m_salt = salt; }
    void setReplyLimits(const ServiceNetwork::ReplyLimits& limits) { m_limits = limits; }
    // The time requests and events are stamped with (tests set their own).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Begins a session with `host` (an http or https address; a port other
    // than -1 replaces the address's own). With `runUpdates` a timer calls
    // updateSession() every update interval. Without a valid host or key
    // nothing is ever sent.
    void start(const std::string& appKey, const std::string& host, int port = -1, bool runUpdates = true);
    // Ends the session: stops the updates and, while the application still
    // runs, sends what is queued and the session's end within two seconds.
    void stop();
    // Sends every queued event and waits up to `timeout` for the server to
    // take them; true when nothing is left.
    bool flushEvents(std::chrono::milliseconds timeout);

    void RecordEvent(const std::string& key, const Segmentation& segmentation, int count);

    // One update: queued events and, when due, the session heartbeat go
    // out. The update timer calls it; tests call it as their clock ticks.
    void updateSession();

    bool started() const { return m_started; }
    bool canSend() const { return m_started && !m_server.isEmpty() && !m_appKey.empty(); }
    size_t queuedEvents() const { return m_events.size(); }
    size_t pendingRequests() const { return m_requests.size() + (m_inFlight ? 1 : 0); }
    size_t updateInterval() const { return m_updateInterval; }
    bool updatesRunning() const;
    size_t maxEvents() const { return m_maxEvents; }
    const std::string& deviceID() const { return m_deviceId; }

    // A server answer accepted as taken: a JSON object whose "result" is
    // "Success".
    static bool acceptedReply(const QByteArray& body);

signals:
    // A request was answered (ok) or failed.
    void requestFinished(bool ok);

private:
    struct Event {
        std::string key;
        Segmentation segmentation;
        int count;
        QDateTime time;
    };

    void log(int level, const std::string& message) const;
    QDateTime now() const;
    // Common fields plus `extra`, form-encoded and checksummed.
    QByteArray requestBody(const std::vector<std::pair<QString, QString>>& extra) const;
    void queueRequest(const std::vector<std::pair<QString, QString>>& extra);
    void packEvents();
    void sendNext();
    void replyFinished(QNetworkReply* reply);
    void holdEventsWithin(size_t limit);

    std::string m_appKey;
    QUrl m_server;
    std::string m_deviceId;
    std::string m_salt;
    std::map<QString, std::string> m_metrics;
    Logger m_logger;
    size_t m_maxEvents = 100;
    size_t m_updateInterval = 500;
    ServiceNetwork::ReplyLimits m_limits;
    std::function<QDateTime()> m_clock;

    bool m_started = false;
    QDateTime m_sessionUpdated;
    std::deque<Event> m_events;
    std::deque<QByteArray> m_requests;
    QNetworkReply* m_inFlight = nullptr;
    QByteArray m_inFlightBody;
    QNetworkAccessManager* m_manager = nullptr;
    QTimer* m_timer = nullptr;

    static QPointer<QCountlyClient> s_instance;
};
