#pragma once
#include <QString>
#include <QStringList>

class QSettings;

// Settings arrays ("Name/size" and "Name/1/...", "Name/2/...") come from
// the settings file, which an imported workspace fills: their size is only
// what the file says. A loop over one reads the entries present and the
// empty places between them (an entry written without keys, such as a
// dock's window that was gone), at most `maxEmptyArrayPlaces` of those, so
// a file declaring two billion entries costs what it holds.
constexpr int maxEmptyArrayPlaces = 64;

// The entries to read of an array whose stored size is `declared`, given
// the names of the groups under it (the entries present, counted from 1).
int presentSettingsArraySize(int declared, const QStringList& entryGroups);

// QSettings::beginReadArray(prefix), the size it gives bounded so; end it
// with endArray() as usual.
int beginReadPresentArray(QSettings& settings, const QString& prefix);
