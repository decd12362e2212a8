/*
 * Feeds usage events and one description of the machine to a shared Countly client. startAnalytics
 * gathers the metrics, hands them over with the device id, logger and limits, and starts the
 * client last, with salt, server and key taken from the settings. The other functions go through
 * the same client: recording an event asks for it with instance(), while stopping and flushing use
 * existingInstance() and do nothing when that returns null.
 */
#include "UsageAnalytics.h"
#include "G3D/System.h"
#include "MachineInfo.h"
#include "OpenGLDriverCheck.h"
#include "QCountlyClient.h"
#include "QuillCoreStreams.h"
#include "QuillVersion.h"
#include "ServiceNetwork.h"
#include "UI/QSettingsValue.h"
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>

namespace {

constexpr size_t kMaxEvents = 20;
constexpr size_t kUpdateIntervalMs = 4000;

// A value that does not convert to text comes back as an empty string, so callers have no empty
// optional to handle.
std::string settingText(QSettings& settings, const char* key) {
    return QSettingsValue::toString(settings.value(QLatin1String(key))).value_or(std::string());
}

} // namespace

QString analyticsCarrierText(int width, int height, double ratio, const std::string& renderer) {
    // "%f" prints six decimals: 1920, 1080 and 1.5 give "1920x1080x1.500000", followed by the
    // separator and the renderer.
    return QString::asprintf("%dx%dx%f", width, height, ratio) + QStringLiteral("  :  ") +
           QString::fromStdString(renderer);
}

void analyticsLogCallback(int level, const std::string& message) {
    if (level == QCountlyClient::Debug || level == QCountlyClient::Info) return;
    // A level other than these three gets an empty word, yet its message is still logged.
    const char* word = level == QCountlyClient::Warning ? "WARNING"
                       : level == QCountlyClient::Error ? "ERROR"
                       : level == QCountlyClient::Fatal ? "FATAL"
                                                        : "";
    *out << "Countly: " << word << " \"" << message << "\"" << std::endl;
}

void startAnalytics(QSettings& settings) {
    QCountlyClient* client = QCountlyClient::instance();
    if (!client) return;
    const std::string machineId = getMachineID().toStdString();
    const std::string renderer = readOpenGLDriverStrings().renderer;
    // Reported as they stand when Qt has no primary screen, which gives "100x100x1.000000".
    int width = 100, height = 100;
    double ratio = 1.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->geometry().width();
        height = screen->geometry().height();
        ratio = screen->devicePixelRatio();
    }
    client->setMetrics(QSysInfo::prettyProductName().toStdString(), QSysInfo::productVersion().toStdString(),
                       G3D::System::cpuArchitecture(), std::string(),
                       analyticsCarrierText(width, height, ratio, renderer).toStdString(), QUILL_VERSION_STRING);
    client->setDeviceID(machineId, false);
    client->setLogger(analyticsLogCallback);
    client->setMaxEvents(kMaxEvents);
    client->setUpdateInterval(kUpdateIntervalMs);
    *out << "START COUNTLY ANALYTICS..." << std::endl;
    // Set before start, like the calls above, so that the client is fully configured when it
    // begins to run.
    client->setSalt(settingText(settings, ServiceNetwork::analyticsSaltKey));
    const QUrl server = ServiceNetwork::endpoint(settings, ServiceNetwork::analyticsUrlKey, "startAnalytics");
    client->start(settingText(settings, ServiceNetwork::analyticsAppKeyKey), server.toString().toStdString(), -1, true);
}

void startAnalytics() {
    QSettings settings;
    startAnalytics(settings);
}

void stopAnalytics() {
    if (QCountlyClient* client = QCountlyClient::existingInstance()) client->stop();
}

void flushAnalytics(std::chrono::milliseconds timeout) {
    if (QCountlyClient* client = QCountlyClient::existingInstance()) client->flushEvents(timeout);
}

void recordUsageEvent(const std::string& key, const std::string& group, const std::string& action) {
    if (QCountlyClient* client = QCountlyClient::instance()) client->RecordEvent(key, {{group, action}}, 1);
}
