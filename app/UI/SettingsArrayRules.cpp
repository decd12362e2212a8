#include "UI/SettingsArrayRules.h"
#include <QSettings>
#include <algorithm>
#include <vector>

int presentSettingsArraySize(int declared, const QStringList& entryGroups) {
    if (declared <= 0) return 0;
    std::vector<int> present;
    for (const QString& name : entryGroups) {
        bool ok = false;
        const int index = name.toInt(&ok);
        // Qt writes the indexes as plain decimals from 1.
        if (ok && index >= 1 && index <= declared && name == QString::number(index)) present.push_back(index);
    }
    std::sort(present.begin(), present.end());
    int last = 0;
    long long empty = 0;
    for (int index : present) {
        empty += index - last - 1;
        if (empty > maxEmptyArrayPlaces) break;
        last = index;
    }
    return last;
}

int beginReadPresentArray(QSettings& settings, const QString& prefix) {
    const int declared = settings.beginReadArray(prefix);
    return presentSettingsArraySize(declared, settings.childGroups());
}
