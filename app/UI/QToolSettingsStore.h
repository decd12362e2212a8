/*
 * Adapts a QSettings to the ToolSettingsStore interface, with keys as std::string. All typed reads
 * and writes pass through value() and set().
 */
#pragma once
#include "ToolSettingsStore.h"
#include <QVariant>
#include <string>

class QSettings;

// The tool settings' typed store over a QSettings; unreadable values give
// the caller's default.
class QToolSettingsStore : public ToolSettingsStore {
public:
    explicit QToolSettingsStore(QSettings& settings) : m_settings(settings) {}

    int intValue(const std::string& key, int defaultValue) const override;
    double doubleValue(const std::string& key, double defaultValue) const override;
    float floatValue(const std::string& key, float defaultValue) const override;
    bool boolValue(const std::string& key, bool defaultValue) const override;

    void setInt(const std::string& key, int value) override { set(key, value); }
    void setDouble(const std::string& key, double value) override { set(key, value); }
    void setFloat(const std::string& key, float value) override { set(key, value); }
    void setBool(const std::string& key, bool value) override { set(key, value); }

private:
    QVariant value(const std::string& key) const;
    void set(const std::string& key, const QVariant& v);

    // Borrowed, not owned: the QSettings object must outlive this store.
    QSettings& m_settings;
};
