#pragma once
#include <QString>
#include <chrono>
#include <string>

class QSettings;

// Usage analytics: the program's side of the analytics client. Started only
// when the person allows it ("Preferences/General/privacyShareUsage"); UI
// code records events whether or not it was started, and nothing is sent
// unless it was started with a server and key (settings, empty by default).

// The carrier metric: width "x" height "x" ratio ("%f") "  :  " renderer.
QString analyticsCarrierText(int width, int height, double ratio, const std::string& renderer);

// The client's log function: debug and information messages are dropped,
// others logged as Countly: LEVEL "message".
void analyticsLogCallback(int level, const std::string& message);

// Configures the program's client with this machine's metrics and starts
// it against the server, key and salt of `settings`.
void startAnalytics(QSettings& settings);
// The same with the application's settings.
void startAnalytics();
// Ends the session of the program's client, if it exists.
void stopAnalytics();
// Sends what is queued, waiting at most `timeout` (the GUI's close).
void flushAnalytics(std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Records one use of the interface: `key` names the area ("MenuFile",
// "Toolbar" ...), the segment pair the action (group, action), count 1.
void recordUsageEvent(const std::string& key, const std::string& group, const std::string& action);
