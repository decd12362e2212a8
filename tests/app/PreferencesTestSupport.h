#pragma once
#include "Shellkit.h"
#include "TempDir.h"
#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

// A private folder for settings files, one file per name.
class SettingsFolder {
public:
    QString file(const QString& name) const { return QString::fromStdString(m_dir.file(name.toStdString() + ".ini")); }
    QString path() const { return QString::fromStdString(m_dir.path()); }

private:
    quilltest::TempDir m_dir{"quill-settings"};
};

// Collects what is written to the program's error stream.
class ErrCapture {
public:
    ErrCapture() : m_saved(Shellkit::err) { Shellkit::err = &m_stream; }
    ~ErrCapture() { Shellkit::err = m_saved; }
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
