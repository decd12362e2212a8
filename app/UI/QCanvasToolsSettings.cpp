#include "QCanvasToolsSettings.h"
#include "QPreferencesIO.h"
#include "QSettingsValue.h"
#include "ToolSettingsStore.h"
#include <QSettings>
#include <cmath>
#include <limits>

namespace {

// The tool settings' typed store over a QSettings; unreadable values give
// the caller's default.
class SettingsStore : public ToolSettingsStore {
public:
    explicit SettingsStore(QSettings& settings) : m_settings(settings) {}

    int intValue(const std::string& key, int defaultValue) const override {
        return QSettingsValue::toInt(value(key)).value_or(defaultValue);
    }
    double doubleValue(const std::string& key, double defaultValue) const override {
        return QSettingsValue::toDouble(value(key)).value_or(defaultValue);
    }
    float floatValue(const std::string& key, float defaultValue) const override {
        const auto d = QSettingsValue::toDouble(value(key));
        if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return defaultValue;
        return float(*d);
    }
    bool boolValue(const std::string& key, bool defaultValue) const override {
        return QSettingsValue::toBool(value(key)).value_or(defaultValue);
    }

    void setInt(const std::string& key, int value) override { set(key, value); }
    void setDouble(const std::string& key, double value) override { set(key, value); }
    void setFloat(const std::string& key, float value) override { set(key, value); }
    void setBool(const std::string& key, bool value) override { set(key, value); }

private:
    QVariant value(const std::string& key) const { return m_settings.value(QString::fromStdString(key)); }
    void set(const std::string& key, const QVariant& v) { m_settings.setValue(QString::fromStdString(key), v); }

    QSettings& m_settings;
};

} // namespace

QCanvasToolsSettings::QCanvasToolsSettings() { QCanvasToolsSettings::reset(); }

void QCanvasToolsSettings::reset() { CanvasToolsSettings::reset(); }

void QCanvasToolsSettings::load(const std::string& workspace) {
    QPreferencesIO::inApplicationStore("QCanvasToolsSettings::load", [&](QSettings& s) { load(s, workspace); });
}

void QCanvasToolsSettings::save(const std::string& workspace) {
    QPreferencesIO::inApplicationStore("QCanvasToolsSettings::save", [&](QSettings& s) { save(s, workspace); });
}

void QCanvasToolsSettings::load(QSettings& settings, const std::string& workspace) {
    const SettingsStore store(settings);
    loadFrom(store, settingsGroup(workspace));
}

void QCanvasToolsSettings::save(QSettings& settings, const std::string& workspace) const {
    SettingsStore store(settings);
    saveTo(store, settingsGroup(workspace));
}
