#pragma once
#include <optional>
#include <string>

class QVariant;

// Strict readings of one settings value. A settings file is outside text: a
// value that is missing or does not read cleanly as the type gives nothing,
// so the caller keeps its default ("banana" is not true, "12px" is not 12).
namespace QSettingsValue {
std::optional<bool> toBool(const QVariant& v);
std::optional<int> toInt(const QVariant& v);
// Finite values only.
std::optional<double> toDouble(const QVariant& v);
std::optional<std::string> toString(const QVariant& v);
} // namespace QSettingsValue
