#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Values of an INI settings file that QSettings would read as a Qt variant
// ("@Variant(...)", a QDataStream of Qt 4.0's format) are checked before
// QSettings sees them: its reader reserves a list's declared item count
// before reading the items, and reads nested lists by recursion, so a few
// bytes declaring two billion items, or lists nested a million deep, would
// take gigabytes or the stack. A variant may also name a type whose reading
// decodes a picture (a pixmap, an image, an icon, a cursor, a brush's
// texture...), which would reach Qt's image decoders unchecked: no setting
// of ours holds one. The walk reads as Qt does, going on after a damaged
// field where Qt goes on; after a type whose size it does not know it cannot
// follow, so a value with more after such a type is refused too.
namespace SettingsVariantRules {

// Deeper than this no settings value nests its lists.
constexpr int maxVariantDepth = 64;

enum class Problem {
    None,
    Overstated, // a list declaring more items than its bytes could hold, or nested too deep
    Picture,    // a type whose reading decodes a picture
    Unchecked,  // a type of a size not known here, with more of the value after it
};

struct Refusal {
    QString key; // section/key of the value, empty when nothing is refused
    Problem problem = Problem::None;
    QString typeName; // the type, for Problem::Picture and Problem::Unchecked
};

// Each value of `ini` as QSettings reads its text: its section/key (as
// written) and its items (more than one for a list written with commas),
// before any "@Variant(" in them is read.
struct ValueText {
    QString key;
    QStringList items;
};
std::vector<ValueText> valueTexts(const QByteArray& ini);

// The first value of `ini` holding such a variant.
Refusal refusedVariant(const QByteArray& ini);

} // namespace SettingsVariantRules
