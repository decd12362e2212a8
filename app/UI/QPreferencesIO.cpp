/*
 * Moves preference values between fields and QSettings keys, in the direction fixed when the
 * object is made. Each scalar item() either writes its field as it is or reads the key through
 * QSettingsValue and assigns only what passes. The colour overloads break down into the float one,
 * and the record() overloads run their items on a sub-group, so keys nest under the current path.
 * inApplicationStore() lends the settings object for a whole pass and reports its errors.
 */
#include "QPreferencesIO.h"
#include "CanvasLightBoxPreferences.h"
#include "CanvasOnionskinPreferences.h"
#include "QSettingsValue.h"
#include "Shellkit.h"
#include "ViewGridsPreferences.h"
#include "G3D/Color4.h"
#include <QSettings>

QPreferencesIO::QPreferencesIO(QSettings& settings, Direction direction, const QString& group)
    : m_settings(settings), m_direction(direction), m_group(group) {}

// Only the path grows; settings and direction stay the same. From "Preferences/Stage",
// sub("grids") leads to "Preferences/Stage/grids", and its item "subdivisions" is stored as
// "Preferences/Stage/grids/subdivisions".
QPreferencesIO QPreferencesIO::sub(const char* name) const { return {m_settings, m_direction, path(name)}; }

QString QPreferencesIO::path(const char* key) const { return m_group + QLatin1Char('/') + QLatin1String(key); }

void QPreferencesIO::item(const char* key, bool& v) {
    if (!loading()) return m_settings.setValue(path(key), v);
    if (auto b = QSettingsValue::toBool(m_settings.value(path(key)))) v = *b;
}

// Both limits are inclusive and apply to loading only. With limits 1 to 2 a stored 3 leaves v
// alone instead of being clamped to 2, while saving writes whatever v holds.
void QPreferencesIO::item(const char* key, int& v, int min, int max) {
    if (!loading()) return m_settings.setValue(path(key), v);
    if (auto n = QSettingsValue::toInt(m_settings.value(path(key))); n && *n >= min && *n <= max) v = *n;
}

void QPreferencesIO::item(const char* key, float& v, float min, float max) {
    if (!loading()) return m_settings.setValue(path(key), double(v));
    // The range is tested on the double, before narrowing. A stored 1e39 thus fails even the
    // default limits and never reaches the conversion to float.
    if (auto d = QSettingsValue::toDouble(m_settings.value(path(key))); d && *d >= min && *d <= max) v = float(*d);
}

void QPreferencesIO::item(const char* key, std::string& v) {
    if (!loading()) return m_settings.setValue(path(key), QString::fromStdString(v));
    if (auto s = QSettingsValue::toString(m_settings.value(path(key)))) v = std::move(*s);
}

// Each component loads on its own: if only the "G" key is unreadable, green keeps its old value
// while red and blue change.
void QPreferencesIO::item(const char* key, G3D::Color3& v) {
    const std::string k = key;
    item((k + "R").c_str(), v.r, 0.0f, 1.0f);
    item((k + "G").c_str(), v.g, 0.0f, 1.0f);
    item((k + "B").c_str(), v.b, 0.0f, 1.0f);
}

void QPreferencesIO::item(const char* key, G3D::Color4& v) {
    const std::string k = key;
    item((k + "R").c_str(), v.r, 0.0f, 1.0f);
    item((k + "G").c_str(), v.g, 0.0f, 1.0f);
    item((k + "B").c_str(), v.b, 0.0f, 1.0f);
    item((k + "A").c_str(), v.a, 0.0f, 1.0f);
}

void QPreferencesIO::record(const char* name, ViewGridsPreferences& grids) {
    QPreferencesIO io = sub(name);
    io.item("enableSubdivisions", grids.enableSubdivisions);
    io.item("enableMeasured", grids.enableMeasured);
    io.item("subdivisions", grids.subdivisions, 1, 1000);
    io.item("measuredSpacing", grids.measuredSpacing, 1, 100000);
    io.item("subdivisionColor", grids.subdivisionColor);
    io.item("measuredColor", grids.measuredColor);
}

void QPreferencesIO::record(const char* name, CanvasLightBoxPreferences& lightBox) {
    QPreferencesIO io = sub(name);
    io.item("type", lightBox.type, 10, 12);
    io.item("excludeStage", lightBox.excludeStage);
    io.item("opacity", lightBox.opacity, 0.0f, 1.0f);
    io.item("desaturate", lightBox.desaturate, 0.0f, 1.0f);
}

void QPreferencesIO::record(const char* name, CanvasOnionskinPreferences& onionskin) {
    QPreferencesIO io = sub(name);
    io.item("level", onionskin.level, 1, 1000);
    io.item("filter", onionskin.filter, 0, 2);
    io.item("type", onionskin.type, 10, 12);
    io.item("excludeStage", onionskin.excludeStage);
    // Only a lower limit is given, so any stored int from 0 up is accepted.
    io.item("mode", onionskin.mode, 0);
    io.item("opacityStarting", onionskin.opacityStarting, 0.0f, 1.0f);
    io.item("opacityReduction", onionskin.opacityReduction, 0.0f, 1.0f);
    io.item("colorisation", onionskin.colorisation);
}

void QPreferencesIO::inApplicationStore(const char* who, const std::function<void(QSettings&)>& use) {
    // A default-constructed QSettings finds its store by the organization and application names,
    // so these must be set on the application before the first call.
    QSettings settings;
    use(settings);
    // QSettings may hold writes back until sync() or its destructor; asking for the status before
    // this would miss a failed write.
    settings.sync();
    if (settings.status() == QSettings::NoError) return;
    const char* what = settings.status() == QSettings::FormatError
                           ? "could not be read, defaults used for what is unreadable"
                           : "could not be written";
    *Shellkit::err << who << " ! the settings file \"" << settings.fileName().toStdString() << "\" " << what
                   << std::endl;
}
