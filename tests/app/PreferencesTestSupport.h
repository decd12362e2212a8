#pragma once
#include "Shellkit.h"
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

// A private folder for settings files, one file per name.
class SettingsFolder {
public:
    SettingsFolder() { EXPECT_TRUE(m_dir.isValid()); }
    QString file(const QString& name) const { return m_dir.filePath(name + ".ini"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Collects what is written to the program's error stream.
class ErrCapture {
public:
    ErrCapture() : m_saved(err) { err = &m_stream; }
    ~ErrCapture() { err = m_saved; }
    std::string text() const { return m_stream.str(); }

private:
    std::ostream* m_saved;
    std::ostringstream m_stream;
};

// Keys as plain strings, so a failed comparison prints readable names.
inline std::set<std::string> keySet(const QStringList& keys) {
    std::set<std::string> out;
    for (const QString& k : keys) out.insert(k.toStdString());
    return out;
}
