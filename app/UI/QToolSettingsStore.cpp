/*
 * Fetches the raw value for a key and passes it to the strict parsers of QSettingsValue; whatever
 * they reject, a missing key included, becomes the caller's default.
 */
#include "UI/QToolSettingsStore.h"
#include "UI/QSettingsValue.h"
#include <QSettings>
#include <cmath>
#include <limits>

int QToolSettingsStore::intValue(const std::string& key, int defaultValue) const {
    return QSettingsValue::toInt(value(key)).value_or(defaultValue);
}

double QToolSettingsStore::doubleValue(const std::string& key, double defaultValue) const {
    return QSettingsValue::toDouble(value(key)).value_or(defaultValue);
}

float QToolSettingsStore::floatValue(const std::string& key, float defaultValue) const {
    const auto d = QSettingsValue::toDouble(value(key));
    // A stored 1e39 is a finite double but lies beyond float's maximum of about 3.4e38, so it
    // gives the default instead of an out-of-range conversion.
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return defaultValue;
    return float(*d);
}

bool QToolSettingsStore::boolValue(const std::string& key, bool defaultValue) const {
    return QSettingsValue::toBool(value(key)).value_or(defaultValue);
}

QVariant QToolSettingsStore::value(const std::string& key) const {
    return m_settings.value(QString::fromStdString(key));
}

void QToolSettingsStore::set(const std::string& key, const QVariant& v) {
    m_settings.setValue(QString::fromStdString(key), v);
}
