/*
 * Tests the update check from the request address to the message box. The VersionCheckRequest
 * tests call the static address and parsing functions without a network; the fixture's tests run
 * QVersionCheck against a local HTTP server, with a fake presenter that records what would be
 * shown. A typical fixture test sets the server's answer, calls run() and then looks at the
 * requests, the log, the presenter and the stored keys. Settings in the store last across several
 * run() calls in one test, which is how a restart of the program is played through.
 */
#include "Core/QVersionCheck.h"
#include "InflatedFields.h"
#include "LocalHttpServer.h"
#include "MachineInfo.h"
#include "PreferencesTestSupport.h"
#include "ServicesTestSupport.h"
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixed, so that the expected addresses do not depend on the machine running the tests.
const QString kMachineId = "05ba989e585e78b421328e0f288729d4";

// Each test gets its own fixture object, so the store, the server's requests and the shown
// messages start out empty.
class VersionCheckTest : public ::testing::Test {
protected:
    UpdateCheckRequest request() const { return {m_server.url(), "0.1.0", "6_1_0_18", "64", kMachineId}; }

    // One start of the program: one check with its reply handled.
    std::unique_ptr<QVersionCheck> run(const ServiceNetwork::ReplyLimits& limits = {}) {
        auto check = std::make_unique<QVersionCheck>("Quillmere", request(), m_presenter, limits, m_store);
        // The constructor starts the request, but its reply can only be handled once wait() runs
        // the event loop, so a spy attached here still sees the signal. The 60 seconds are an
        // upper bound; wait() returns as soon as the signal comes.
        QSignalSpy done(check.get(), &QVersionCheck::done);
        EXPECT_TRUE(done.wait(60000));
        return check;
    }

    void answer(const QByteArray& body) {
        // The body is captured by value because the server calls the handler after this function
        // has returned.
        m_server.setHandler([body](const HttpRequest&) { return HttpAnswer{200, body}; });
    }

    QVariant stored(const QString& key) const { return QSettings(m_store, QSettings::IniFormat).value(key); }

    QStringList silenced() const {
        QSettings settings(m_store, QSettings::IniFormat);
        settings.beginGroup("UI/DontShowDialog");
        return settings.childKeys();
    }

    SettingsFolder m_folder;
    // Has to stay below m_folder: members are initialised in order of declaration, and this one
    // asks the folder for its path.
    QString m_store = m_folder.file("store");
    LocalHttpServer m_server;
    std::shared_ptr<FakePresenter> m_presenter = std::make_shared<FakePresenter>();
};

} // namespace

TEST(VersionCheckRequest, AddressIsTheServicePathAndTheFieldsInOrder) {
    const QString fields = "/getUpdateInfoString01.php?appType=1&appVersion=2.4.1&appBuildWidth=64&osType=3"
                           "&osVersion=6_1_0_18&osBuildWidth=64&machineID=";
    struct Row {
        QString service;
        QString machineId;
        QString address;
    } rows[] = {
        {"https://updates.example.com", kMachineId, "https://updates.example.com" + fields + kMachineId},
        {"https://updates.example.com/", kMachineId, "https://updates.example.com" + fields + kMachineId},
        {"http://127.0.0.1:8080/svc/", "", "http://127.0.0.1:8080/svc" + fields},
    };
    for (const Row& row : rows) {
        const UpdateCheckRequest r{QUrl(row.service), "2.4.1", "6_1_0_18", "64", row.machineId};
        EXPECT_EQ(QVersionCheck::requestAddress(r), row.address);
    }
}

TEST(VersionCheckRequest, RepliesSplitIntoKeyAndMessageOrAreRefused) {
    // The key runs up to and including the first line feed, and the rest is the message:
    // "update-2.0\r\nText" splits into "update-2.0\r\n" and "Text". The limit of 256 leaves the
    // line end out, so 256 letters and a line feed pass as a key of 257 characters, while 257
    // letters are refused.
    struct Row {
        QByteArray body;
        bool ok;
        QString key;
        QString message;
        // Part of the expected error text. The key becomes the last part of a settings path, where
        // QSettings takes slashes and backslashes as separators, so a key holding one could land
        // in another group. The NUL row passes its length of 12 because the text would otherwise
        // end at the NUL.
        QString error;
    } rows[] = {
        {"update-2.0\nA new version.\nSecond line.", true, "update-2.0\n", "A new version.\nSecond line.", ""},
        {"update-2.0\r\nText", true, "update-2.0\r\n", "Text", ""},
        {"no line feed at all", true, "no line feed at all", "", ""},
        {"", true, "", "", ""},
        {"\xc3\xa9t\xc3\xa9\nUTF-8 \xe2\x82\xac", true, "\u00e9t\u00e9\n", "UTF-8 \u20ac", ""},
        {"\xff\xfe\nmessage", false, "", "", "not UTF-8"},
        // A character cut off at the very end.
        {"\r\nCCV\xf1", false, "", "", "not UTF-8"},
        {QByteArray("key\n\0message", 12), false, "", "", "NUL"},
        {"Preferences/General/privacyShareUsage\nx", false, "", "", "separator"},
        {"a\\b\nx", false, "", "", "separator"},
        {"a\tb\nx", false, "", "", "control"},
        {QByteArray(257, 'k') + "\nx", false, "", "", "longer than 256"},
        {QByteArray(256, 'k') + "\nx", true, QString(256, 'k') + "\n", "x", ""},
    };
    for (const Row& row : rows) {
        QString error;
        const auto reply = QVersionCheck::parseReply(row.body, error);
        // Has to stop the test on a mismatch, because reading the key of an empty optional below
        // would be undefined.
        ASSERT_EQ(reply.has_value(), row.ok) << row.body.toStdString();
        if (row.ok) {
            EXPECT_EQ(reply->key, row.key);
            EXPECT_EQ(reply->message, row.message);
        } else {
            EXPECT_TRUE(error.contains(row.error)) << error.toStdString();
        }
    }
}

TEST_F(VersionCheckTest, SendsOneGetWithTheFieldsAndLogsTheWholeAddress) {
    answer("");
    // Created before the check, so that the address logged when the request starts is captured
    // too.
    OutCapture log;
    auto check = run();
    // Stops the test unless there was exactly one request, since the next line reads the first.
    ASSERT_EQ(m_server.requests().size(), 1u);
    const HttpRequest& r = m_server.requests()[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/getUpdateInfoString01.php");
    // Compared as one string, so the order of the fields counts as well as their values.
    EXPECT_EQ(r.query, "appType=1&appVersion=0.1.0&appBuildWidth=64&osType=3&osVersion=6_1_0_18&osBuildWidth=64"
                       "&machineID=" +
                           kMachineId.toLatin1());
    // This finds the start of the logged address after two line feeds, and the next check finds
    // its end before two more.
    EXPECT_TRUE(log.has("\n\n" + m_server.url().toString().toStdString() + "/getUpdateInfoString01.php?appType=1"))
        << log.text();
    EXPECT_TRUE(log.has("&machineID=" + kMachineId.toStdString() + "\n\n")) << log.text();
    // An empty body is a reply without key or message: logged, nothing shown.
    EXPECT_TRUE(log.has("GetUpdateStringDone: \n  \n\n")) << log.text();
    EXPECT_TRUE(m_presenter->shown.empty());
}

TEST_F(VersionCheckTest, MessageShowsUntilItsKeyIsSilenced) {
    answer("update-2.0\nQuillmere 2.0 is out.");
    // The second value is the state of the check box on closing: ticked here, so the key is
    // silenced.
    m_presenter->answer = {true, true};
    run();
    ASSERT_EQ(m_presenter->shown.size(), 1u);
    const MessageNotice& box = m_presenter->shown[0];
    EXPECT_EQ(box.title, "Quillmere: Update is Available.");
    EXPECT_EQ(box.text, "Quillmere 2.0 is out.");
    EXPECT_EQ(box.icon, MessageNotice::Icon::Information);
    EXPECT_EQ(box.acceptText, "OK");
    EXPECT_EQ(box.checkBoxText, "Do not show this message again.");
    // The box starts out unticked, so a message is silenced only if the user ticks it.
    EXPECT_FALSE(box.checked);
    EXPECT_EQ(box.minimumWidth, 400);
    // The stored name keeps the key's line feed, so lookups have to include it.
    EXPECT_TRUE(stored("UI/DontShowDialog/update-2.0\n").toBool());

    // The same key never shows again; another key does.
    run();
    // The count stays at 1 because the second run reads the key the first one stored.
    EXPECT_EQ(m_presenter->shown.size(), 1u);
    answer("update-2.1\nQuillmere 2.1 is out.");
    run();
    EXPECT_EQ(m_presenter->shown.size(), 2u);
    // A key that differs only in its line end is another key.
    answer("update-2.0\r\nQuillmere 2.0 is out.");
    run();
    EXPECT_EQ(m_presenter->shown.size(), 3u);
}

TEST_F(VersionCheckTest, ClosedWithTheBoxUncheckedShowsAgainNextStart) {
    answer("update-3\nNews");
    m_presenter->answer = {true, false};
    run();
    // An unticked box is stored as false rather than left out; a missing key would give an invalid
    // value here. The next run then shows the message again.
    EXPECT_EQ(stored("UI/DontShowDialog/update-3\n"), QVariant(false));
    run();
    EXPECT_EQ(m_presenter->shown.size(), 2u);
}

TEST_F(VersionCheckTest, ReplyWithoutLineFeedIsAllKeyAndShowsNothing) {
    // Without a line feed there is no message, so no box opens and there is no choice to store,
    // although the key itself was read.
    answer("just-a-key");
    auto check = run();
    EXPECT_EQ(check->updateKey(), "just-a-key");
    EXPECT_TRUE(check->updateMessage().isEmpty());
    EXPECT_TRUE(m_presenter->shown.empty());
    EXPECT_TRUE(silenced().isEmpty()) << silenced().join(",").toStdString();
}

TEST_F(VersionCheckTest, BadRepliesAreIgnoredWithALogLine) {
    struct Row {
        const char* what;
        HttpAnswer reply;
        std::string logged;
    } rows[] = {
        {"server error", {404, "update\nnot here"}, "Error Retrieving Quillmere Update Info: "},
        {"huge", {200, "", HttpAnswer::Mode::Huge, 4 << 20}, "the reply is larger than 65536 bytes"},
        // Cut off by the announced size or by the closed connection, as the
        // network delivers it first.
        {"announcing 2 GB, holding a line",
         {200, "update\nmessage", HttpAnswer::Mode::Overstated, qint64(2) << 30},
         ""},
        {"slow", {200, "", HttpAnswer::Mode::Silent}, "no complete reply within 500 ms"},
        {"not text", {200, "\xff\xfe\nmessage"}, "the reply is not UTF-8 text"},
        {"key reaching into other settings", {200, "../../Preferences/x\nmessage"}, "separator"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Holding the row by reference works because run() finishes within this pass and the next
        // pass sets a new handler before its own request.
        m_server.setHandler([&row](const HttpRequest&) { return row.reply; });
        OutCapture log;
        // These limits are the numbers in the expected log lines: 64 * 1024 is 65536 bytes, well
        // under the 4194304 (4 << 20) of the huge reply, and the silent server is given up after
        // 500 ms.
        auto check = run({64 * 1024, 500});
        EXPECT_TRUE(log.has("Error Retrieving Quillmere Update Info: ")) << log.text();
        EXPECT_TRUE(log.has(row.logged)) << log.text();
        EXPECT_FALSE(log.has("GetUpdateStringDone"));
        EXPECT_TRUE(m_presenter->shown.empty());
        // A refused key must leave no trace in the store, or a bad reply could silence a later
        // message.
        EXPECT_TRUE(silenced().isEmpty()) << silenced().join(",").toStdString();
    }
}

TEST_F(VersionCheckTest, EmptyAddressSendsNothing) {
    const int socketsBefore = openSocketCount();
    UpdateCheckRequest r = request();
    r.service = QUrl();
    QVersionCheck check("Quillmere", r, m_presenter);
    // No request means no signal to wait for, so a fixed time lets the event loop run anything
    // that was put off.
    QTest::qWait(300);
    EXPECT_FALSE(check.requestSent());
    // Not even the network manager is created when the address is empty.
    EXPECT_EQ(check.findChild<QNetworkAccessManager*>(), nullptr);
    EXPECT_EQ(m_server.connections(), 0);
    EXPECT_EQ(openSocketCount(), socketsBefore);
}

TEST_F(VersionCheckTest, AddressSettingIsEmptyByDefaultAndOnlyHttpOrHttps) {
    QSettings settings;
    // These settings outlast a single test, so a value left from before is removed to see the
    // default.
    settings.remove(ServiceNetwork::updateCheckUrlKey);
    EXPECT_TRUE(QVersionCheck::requestFromSettings().service.isEmpty());
    // The last entry has an accepted scheme but no host, so looking at the scheme alone would let
    // it through.
    for (const char* refused : {"file:///etc/passwd", "ftp://example.com/x", "not an address", "https://"}) {
        settings.setValue(ServiceNetwork::updateCheckUrlKey, refused);
        OutCapture log;
        EXPECT_TRUE(QVersionCheck::requestFromSettings().service.isEmpty()) << refused;
        EXPECT_TRUE(log.has("not an http or https address")) << refused;
    }
    settings.setValue(ServiceNetwork::updateCheckUrlKey, "https://updates.example.com");
    const UpdateCheckRequest r = QVersionCheck::requestFromSettings();
    EXPECT_EQ(r.service, QUrl("https://updates.example.com"));
    EXPECT_EQ(r.appVersion, "0.1.0");
    EXPECT_EQ(r.osBuildWidth, osBuildWidth(QSysInfo::currentCpuArchitecture()));
    // Unlike the fixture's request, this one is filled from the running machine, so the expected
    // values are computed the same way.
    EXPECT_EQ(r.machineId, getMachineID());
    // Removed again so that later tests find no update address in the settings.
    settings.remove(ServiceNetwork::updateCheckUrlKey);
}

TEST_F(VersionCheckTest, HttpsAddressSpeaksTls) {
    UpdateCheckRequest r = request();
    // Only the scheme changes. The port still belongs to the plain HTTP server, which cannot
    // complete a TLS handshake, so the check has to end in an error, within its limit of 1000 ms.
    r.service.setScheme("https");
    OutCapture log;
    QVersionCheck check("Quillmere", r, m_presenter, {64 * 1024, 1000});
    QSignalSpy done(&check, &QVersionCheck::done);
    ASSERT_TRUE(done.wait(60000));
    // A TLS handshake record, not a plain request line.
    ASSERT_FALSE(m_server.firstBytes().isEmpty());
    // A plain request would begin with the "G" of "GET", which is 0x47.
    EXPECT_EQ(uchar(m_server.firstBytes()[0]), 0x16);
    // The server saw bytes but could not read them as an HTTP request.
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(log.has("Error Retrieving Quillmere Update Info: ")) << log.text();
}

// The reply's numbers in turn made huge or negative: the key and message
// are the reply's own text, in memory in proportion to it.
TEST(VersionCheckRequest, HugeNumbersCostWhatTheReplyHolds) {
    const std::string valid = "update-2.10.3\nQuillmere 2.10.3 is out: 14 fixes, 3 new brushes.\n";
    // The result has to be above 0, so the test cannot pass without having tried a changed number.
    EXPECT_GT(inflateEveryNumber("update reply", valid,
                                 [](const std::string& b) {
                                     QString error;
                                     const auto reply = QVersionCheck::parseReply(QByteArray::fromStdString(b), error);
                                     // Leaves only this callback on failure, not the whole test.
                                     ASSERT_TRUE(reply.has_value()) << error.toStdString();
                                     // Key and message joined give back the whole body, because
                                     // the key keeps its line feed and nothing is dropped between
                                     // them.
                                     EXPECT_EQ(reply->key + reply->message, QString::fromStdString(b));
                                 }),
              0);
}
