// Settings arrays whose stored size claims far more entries than the file
// holds: the loops over them read what is present.
#include "UI/SettingsArrayRules.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SettingsArrayRules, AnArrayRunsOverTheEntriesPresentAndFewEmptyPlaces) {
    const struct {
        const char* what;
        int declared;
        QStringList groups;
        int size;
    } cases[] = {
        {"as written", 3, {"1", "2", "3"}, 3},
        {"none", 0, {"1"}, 0},
        {"a negative size", -5, {"1"}, 0},
        {"fewer declared than present", 2, {"1", "2", "3"}, 2},
        {"billions declared, two present", 2147483647, {"1", "2"}, 2},
        {"an empty place kept", 3, {"1", "3"}, 3},
        {"trailing empty places are none", 10, {"1", "2"}, 2},
        {"one entry far away", 2147483647, {"2147483647"}, 0},
        {"empty places up to the bound", 100, {"1", QString::number(2 + maxEmptyArrayPlaces)}, 2 + maxEmptyArrayPlaces},
        {"past the bound", 100, {"1", QString::number(3 + maxEmptyArrayPlaces)}, 1},
        {"names that are no index", 5, {"1", "02", "+3", "x", "0", "-1", "2"}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(presentSettingsArraySize(c.declared, c.groups), c.size) << c.what;
}

// Read through QSettings as the loops read it, from a file declaring more
// entries than an int holds and as many as it does.
TEST(SettingsArrayRules, BeginReadPresentArrayReadsTheFilesEntries) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A size that is no int reads as none, as QSettings gives it.
    const struct {
        const char* size;
        QStringList paths;
    } cases[] = {{"2147483647", {"/a.qm", "/b.qm"}}, {"3", {"/a.qm", "/b.qm"}}, {"99999999999999999999", {}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString path = dir.filePath(QString("a%1.ini").arg(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[RecentFiles]\nProjects\\1\\path=/a.qm\nProjects\\2\\path=/b.qm\nProjects\\size=") +
                   c.size + "\n");
        file.close();
        QSettings settings(path, QSettings::IniFormat);
        const int entries = beginReadPresentArray(settings, "RecentFiles/Projects");
        QStringList paths;
        for (int i = 0; i < entries; ++i) {
            settings.setArrayIndex(i);
            paths << settings.value("path").toString();
        }
        settings.endArray();
        EXPECT_EQ(paths, c.paths);
    }
}
