#pragma once
#include <QByteArray>
#include <QString>

// Values of an INI settings file that QSettings would read as a Qt variant
// ("@Variant(...)", a QDataStream of Qt 4.0's format) are checked before
// QSettings sees them: its reader reserves a list's declared item count
// before reading the items, and reads nested lists by recursion, so a few
// bytes declaring two billion items, or lists nested a million deep, would
// take gigabytes or the stack.
namespace SettingsVariantRules {

// Deeper than this no settings value nests its lists.
constexpr int maxVariantDepth = 64;

// The key of the first value of `ini` holding such a variant: a list that
// declares more items than its bytes could hold, or lists nested deeper
// than maxVariantDepth. Empty when every value reads within its bytes.
QString overstatedVariantKey(const QByteArray& ini);

// The same for the bytes of one variant (what follows "@Variant(").
bool variantFits(const QByteArray& stream);

} // namespace SettingsVariantRules
