#include "G3D/System.h"
#include "InflatedFields.h"
#include "LocalHttpServer.h"
#include "MachineInfo.h"
#include "QCountlyClient.h"
#include "ServicesTestSupport.h"
#include "UsageAnalytics.h"
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* const kAppKey = "0123456789abcdef0123456789abcdef01234567";
const char* const kSalt = "quil";

QString field(const HttpRequest& r, const char* name) { return r.form().queryItemValue(name, QUrl::FullyDecoded); }

QJsonArray events(const HttpRequest& r) { return QJsonDocument::fromJson(field(r, "events").toUtf8()).array(); }

// The checksum the server recomputes: SHA-256 of everything before it plus
// the salt.
bool checksumHolds(const HttpRequest& r, const QByteArray& salt) {
    const qsizetype at = r.body.indexOf("&checksum256=");
    if (at < 0) return false;
    const QByteArray sum = QCryptographicHash::hash(r.body.left(at) + salt, QCryptographicHash::Sha256).toHex();
    return r.body.mid(at + 13) == sum;
}

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        m_server.setHandler([](const HttpRequest&) { return HttpAnswer{200, R"({"result":"Success"})"}; });
        m_client.setClock([this] { return m_now; });
        m_client.setLogger([this](int level, const std::string& text) { m_log.emplace_back(level, text); });
        m_client.setMetrics("Debian", "12", "8 - x64 Intel/AMD cores", "", "1920x1080x1.000000  :  R", "0.1.0");
        m_client.setDeviceID("device-1");
        m_client.setMaxEvents(20);
        m_client.setUpdateInterval(4000);
        m_client.setSalt(kSalt);
        m_client.setReplyLimits({64 * 1024, 500});
    }

    // Started without its own timer: the test's clock ticks by hand.
    void start() {
        m_client.start(kAppKey, m_server.url().toString().toStdString(), -1, false);
        ASSERT_TRUE(m_server.waitForRequests(1));
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_client.pendingRequests() == 0; }, 60000));
    }

    void record(int n) {
        for (int i = 0; i < n; ++i) m_client.RecordEvent("MenuFile", {{"File", "Open"}}, 1);
    }

    // Lets replies arrive without anything new being asked for.
    static void settle() { QTest::qWait(150); }

    bool logged(int level, const std::string& part) const {
        for (const auto& [l, text] : m_log)
            if (l == level && text.find(part) != std::string::npos) return true;
        return false;
    }

    // 2024-01-02 (a Tuesday) 03:04:05 UTC.
    std::vector<std::pair<int, std::string>> m_log;
    QDateTime m_now{QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC};
    LocalHttpServer m_server;
    QCountlyClient m_client;
};

} // namespace

TEST_F(AnalyticsTest, SessionBeginsWithKeyDeviceMetricsAndChecksum) {
    start();
    const HttpRequest& r = m_server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/i");
    EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(field(r, "app_key"), kAppKey);
    EXPECT_EQ(field(r, "device_id"), "device-1");
    EXPECT_EQ(field(r, "begin_session"), "1");
    EXPECT_EQ(field(r, "timestamp"), QString::number(m_now.toMSecsSinceEpoch()));
    EXPECT_EQ(field(r, "hour"), "3");
    EXPECT_EQ(field(r, "dow"), "2");
    EXPECT_EQ(field(r, "tz"), "0");
    const QJsonObject metrics = QJsonDocument::fromJson(field(r, "metrics").toUtf8()).object();
    EXPECT_EQ(metrics.value("_os").toString(), "Debian");
    EXPECT_EQ(metrics.value("_os_version").toString(), "12");
    EXPECT_EQ(metrics.value("_device").toString(), "8 - x64 Intel/AMD cores");
    EXPECT_EQ(metrics.value("_resolution").toString(), "");
    // "+", ":" and spaces survive the form encoding.
    EXPECT_EQ(metrics.value("_carrier").toString(), "1920x1080x1.000000  :  R");
    EXPECT_EQ(metrics.value("_app_version").toString(), "0.1.0");
    EXPECT_TRUE(checksumHolds(r, kSalt)) << r.body.toStdString();
}

TEST_F(AnalyticsTest, EventsGoOutInBatchesOfTwentyAndTheRestAtTheNextUpdate) {
    start();
    record(19);
    settle();
    EXPECT_EQ(m_server.requests().size(), 1u);
    EXPECT_EQ(m_client.queuedEvents(), 19u);
    record(1);
    ASSERT_TRUE(m_server.waitForRequests(2));
    const QJsonArray batch = events(m_server.requests()[1]);
    ASSERT_EQ(batch.size(), 20);
    const QJsonObject e = batch[0].toObject();
    EXPECT_EQ(e.value("key").toString(), "MenuFile");
    EXPECT_EQ(e.value("count").toInt(), 1);
    EXPECT_EQ(e.value("segmentation").toObject(), (QJsonObject{{"File", "Open"}}));
    EXPECT_EQ(e.value("timestamp").toDouble(), double(m_now.toMSecsSinceEpoch()));
    EXPECT_TRUE(checksumHolds(m_server.requests()[1], kSalt));

    record(45);
    ASSERT_TRUE(m_server.waitForRequests(4));
    settle();
    EXPECT_EQ(m_server.requests().size(), 4u);
    EXPECT_EQ(m_client.queuedEvents(), 5u);
    m_client.updateSession();
    ASSERT_TRUE(m_server.waitForRequests(5));
    std::vector<int> sizes;
    for (size_t i = 1; i < m_server.requests().size(); ++i) sizes.push_back(int(events(m_server.requests()[i]).size()));
    EXPECT_EQ(sizes, (std::vector<int>{20, 20, 20, 5}));
    EXPECT_EQ(m_client.queuedEvents(), 0u);
}

TEST_F(AnalyticsTest, QueuedEventsWaitForTheFourSecondUpdate) {
    m_client.start(kAppKey, m_server.url().toString().toStdString(), -1, true);
    EXPECT_TRUE(m_client.updatesRunning());
    EXPECT_EQ(m_client.updateInterval(), 4000u);
    ASSERT_TRUE(m_server.waitForRequests(1));
    record(3);
    QTest::qWait(500);
    EXPECT_EQ(m_server.requests().size(), 1u);
    // The update the timer would run four seconds in.
    m_client.updateSession();
    ASSERT_TRUE(m_server.waitForRequests(2));
    EXPECT_EQ(events(m_server.requests()[1]).size(), 3);
}

TEST_F(AnalyticsTest, ShortUpdateIntervalSendsQueuedEventsByItself) {
    m_client.setUpdateInterval(50);
    m_client.start(kAppKey, m_server.url().toString().toStdString(), -1, true);
    record(3);
    ASSERT_TRUE(m_server.waitForRequests(2));
    EXPECT_EQ(events(m_server.requests()[1]).size(), 3);
}

TEST_F(AnalyticsTest, SessionHeartbeatEveryMinuteAndEndOnStop) {
    start();
    m_now = m_now.addSecs(30);
    m_client.updateSession();
    settle();
    EXPECT_EQ(m_server.requests().size(), 1u);
    m_now = m_now.addSecs(31);
    m_client.updateSession();
    ASSERT_TRUE(m_server.waitForRequests(2));
    EXPECT_EQ(field(m_server.requests()[1], "session_duration"), "61");
    record(2);
    m_now = m_now.addSecs(9);
    m_client.stop();
    ASSERT_TRUE(m_server.waitForRequests(4));
    EXPECT_EQ(events(m_server.requests()[2]).size(), 2);
    EXPECT_EQ(field(m_server.requests()[3], "end_session"), "1");
    EXPECT_EQ(field(m_server.requests()[3], "session_duration"), "9");
    EXPECT_FALSE(m_client.started());
}

TEST_F(AnalyticsTest, NothingIsSentWithoutAStartOrAServer) {
    const int socketsBefore = openSocketCount();
    // Recorded before any start: held, never sent.
    record(25);
    m_client.updateSession();
    EXPECT_EQ(m_client.queuedEvents(), 25u);

    // Started with the address setting empty.
    m_client.start(kAppKey, "", -1, true);
    EXPECT_TRUE(logged(QCountlyClient::Warning, "nothing is sent"));
    record(2000);
    m_client.updateSession();
    EXPECT_FALSE(m_client.flushEvents(std::chrono::milliseconds(100)));
    QTest::qWait(200);
    EXPECT_EQ(m_client.queuedEvents(), QCountlyClient::maxHeldEvents);
    EXPECT_EQ(m_client.findChild<QNetworkAccessManager*>(), nullptr);
    EXPECT_EQ(m_server.connections(), 0);
    EXPECT_EQ(openSocketCount(), socketsBefore);
}

TEST_F(AnalyticsTest, EventsHeldBeforeTheStartGoOutAfterIt) {
    record(45);
    start();
    ASSERT_TRUE(m_server.waitForRequests(3));
    EXPECT_EQ(field(m_server.requests()[0], "begin_session"), "1");
    EXPECT_EQ(events(m_server.requests()[1]).size(), 20);
    EXPECT_EQ(events(m_server.requests()[2]).size(), 20);
    EXPECT_TRUE(m_client.flushEvents(std::chrono::seconds(10)));
    EXPECT_EQ(events(m_server.requests()[3]).size(), 5);
}

TEST_F(AnalyticsTest, BadAnswersAreLoggedAndBounded) {
    struct Row {
        const char* what;
        HttpAnswer answer;
        bool keptForRetry;
        std::string logged;
    } rows[] = {
        {"not JSON", {200, "<html>hello</html>"}, false, "did not accept"},
        {"refusal", {200, R"({"result":"Error"})"}, false, "did not accept"},
        {"huge", {200, "", HttpAnswer::Mode::Huge, 8 << 20}, false, "larger than 65536 bytes"},
        {"announcing 2 GB, holding a success",
         {200, R"({"result":"Success"})", HttpAnswer::Mode::Overstated, qint64(2) << 30},
         false,
         "did not accept"},
        {"client error", {400, R"({"result":"Missing parameter"})"}, false, "did not accept"},
        {"server error", {503, ""}, true, "kept for the next update"},
        {"silent", {200, "", HttpAnswer::Mode::Silent}, true, "no complete reply within 500 ms"},
    };
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_log.clear();
        m_server.setHandler([&row](const HttpRequest&) { return row.answer; });
        const size_t before = m_server.requests().size();
        record(20);
        QSignalSpy answered(&m_client, &QCountlyClient::requestFinished);
        ASSERT_TRUE(answered.wait(60000));
        EXPECT_FALSE(answered[0][0].toBool());
        EXPECT_TRUE(logged(QCountlyClient::Warning, row.logged)) << (m_log.empty() ? "" : m_log[0].second);
        EXPECT_EQ(m_client.pendingRequests(), row.keptForRetry ? 1u : 0u);

        // The next update sends what was kept to a server that takes it.
        m_server.setHandler([](const HttpRequest&) { return HttpAnswer{200, R"({"result":"Success"})"}; });
        m_client.updateSession();
        if (row.keptForRetry) {
            ASSERT_TRUE(m_server.waitForRequests(before + 2));
            EXPECT_EQ(m_server.requests()[before + 1].body, m_server.requests()[before].body);
        }
        settle();
        EXPECT_EQ(m_client.pendingRequests(), 0u);
    }
}

TEST(AnalyticsRules, LogCallbackKeepsWarningsAndWorse) {
    struct Row {
        int level;
        std::string line;
    } rows[] = {
        {1, ""},
        {2, ""},
        {3, "Countly: WARNING \"the message\"\n"},
        {4, "Countly: ERROR \"the message\"\n"},
        {5, "Countly: FATAL \"the message\"\n"},
        {6, "Countly:  \"the message\"\n"},
    };
    for (const Row& row : rows) {
        OutCapture log;
        analyticsLogCallback(row.level, "the message");
        EXPECT_EQ(log.text(), row.line) << row.level;
    }
}

TEST(AnalyticsRules, CarrierIsTheScreenAndTheRenderer) {
    EXPECT_EQ(analyticsCarrierText(1920, 1080, 1.0, "R"), "1920x1080x1.000000  :  R");
    EXPECT_EQ(analyticsCarrierText(2560, 1440, 1.5, "llvmpipe"), "2560x1440x1.500000  :  llvmpipe");
    EXPECT_EQ(analyticsCarrierText(100, 100, 1.0, ""), "100x100x1.000000  :  ");
}

TEST(AnalyticsRules, OnlyASuccessResultIsTaken) {
    EXPECT_TRUE(QCountlyClient::acceptedReply(R"({"result":"Success"})"));
    EXPECT_TRUE(QCountlyClient::acceptedReply(" {\"result\" : \"Success\", \"more\": 1}\n"));
    for (const char* bad : {"", "Success", R"({"result":"success"})", R"(["Success"])", R"({"result":1})", "{"})
        EXPECT_FALSE(QCountlyClient::acceptedReply(bad)) << bad;
}

// The program's own client, as start-up configures it from the settings.
TEST(UsageAnalytics, StartConfiguresTheProgramsClientFromSettings) {
    LocalHttpServer server;
    server.setHandler([](const HttpRequest&) { return HttpAnswer{200, R"({"result":"Success"})"}; });
    QSettings settings;
    settings.setValue(ServiceNetwork::analyticsUrlKey, server.url().toString());
    settings.setValue(ServiceNetwork::analyticsAppKeyKey, kAppKey);
    settings.setValue(ServiceNetwork::analyticsSaltKey, kSalt);
    OutCapture log;
    startAnalytics(settings);
    QCountlyClient* client = QCountlyClient::existingInstance();
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->started());
    EXPECT_EQ(client->maxEvents(), 20u);
    EXPECT_EQ(client->updateInterval(), 4000u);
    EXPECT_TRUE(client->updatesRunning());
    EXPECT_EQ(client->deviceID(), getMachineID().toStdString());
    EXPECT_TRUE(log.has("START COUNTLY ANALYTICS...\n"));
    EXPECT_FALSE(log.has(kAppKey));
    EXPECT_FALSE(log.has(kSalt));

    ASSERT_TRUE(server.waitForRequests(1));
    const HttpRequest& begin = server.requests()[0];
    EXPECT_TRUE(checksumHolds(begin, kSalt));
    const QJsonObject metrics = QJsonDocument::fromJson(field(begin, "metrics").toUtf8()).object();
    EXPECT_EQ(metrics.value("_os").toString(), QSysInfo::prettyProductName());
    EXPECT_EQ(metrics.value("_os_version").toString(), QSysInfo::productVersion());
    EXPECT_EQ(metrics.value("_device").toString().toStdString(), G3D::System::cpuArchitecture());
    EXPECT_EQ(metrics.value("_app_version").toString(), "0.1.0");
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QString carrier = metrics.value("_carrier").toString();
    EXPECT_TRUE(carrier.startsWith(QString::asprintf("%dx%dx%f  :  ", screen->geometry().width(),
                                                     screen->geometry().height(), screen->devicePixelRatio())))
        << carrier.toStdString();
    EXPECT_GT(carrier.size(), 30) << "no renderer in " << carrier.toStdString();

    // Events recorded by the UI go to the same client; the GUI's close
    // flushes them and shutdown ends the session.
    recordUsageEvent("Application", "SetCurrentWorkspace", "Stage");
    flushAnalytics(std::chrono::seconds(10));
    ASSERT_TRUE(server.waitForRequests(2));
    const QJsonObject e = events(server.requests()[1])[0].toObject();
    EXPECT_EQ(e.value("key").toString(), "Application");
    EXPECT_EQ(e.value("segmentation").toObject(), (QJsonObject{{"SetCurrentWorkspace", "Stage"}}));
    stopAnalytics();
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(field(server.requests()[2], "end_session"), "1");
    EXPECT_FALSE(client->started());
    delete client;
    for (const char* key :
         {ServiceNetwork::analyticsUrlKey, ServiceNetwork::analyticsAppKeyKey, ServiceNetwork::analyticsSaltKey})
        settings.remove(key);
}

TEST(UsageAnalytics, EmptySettingsSendNothing) {
    QSettings settings;
    for (const char* key :
         {ServiceNetwork::analyticsUrlKey, ServiceNetwork::analyticsAppKeyKey, ServiceNetwork::analyticsSaltKey})
        settings.remove(key);
    const int socketsBefore = openSocketCount();
    OutCapture log;
    startAnalytics(settings);
    for (int i = 0; i < 30; ++i) recordUsageEvent("Toolbar", "Tool", "Brush");
    flushAnalytics(std::chrono::milliseconds(100));
    stopAnalytics();
    QTest::qWait(200);
    QCountlyClient* client = QCountlyClient::existingInstance();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->findChild<QNetworkAccessManager*>(), nullptr);
    EXPECT_EQ(openSocketCount(), socketsBefore);
    EXPECT_TRUE(log.has("Countly: WARNING \"no analytics server or application key is set; nothing is sent\""))
        << log.text();
    delete client;
}

// The answer's numbers in turn made huge, negative or past a double, and
// the answer cut anywhere: it is taken only whole, in memory in proportion
// to it.
TEST(AnalyticsRules, HugeNumbersAndCutAnswersCostWhatTheAnswerHolds) {
    const std::string valid = R"({"result":"Success","count":3,"timestamp":1735689600,"ratio":0.25})";
    ASSERT_TRUE(QCountlyClient::acceptedReply(QByteArray::fromStdString(valid)));
    EXPECT_GT(inflateEveryNumber("analytics answer", valid,
                                 [](const std::string& b) {
                                     // Numbers past a double are not JSON numbers for Qt.
                                     (void)QCountlyClient::acceptedReply(QByteArray::fromStdString(b));
                                 }),
              0);
    for (size_t n = 0; n < valid.size(); ++n)
        EXPECT_FALSE(QCountlyClient::acceptedReply(QByteArray::fromStdString(valid.substr(0, n)))) << n;
}
