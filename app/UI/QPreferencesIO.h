#pragma once
#include <QString>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

class QSettings;
struct ViewGridsPreferences;
struct CanvasLightBoxPreferences;
struct CanvasOnionskinPreferences;
namespace G3D {
class Color3;
class Color4;
} // namespace G3D

// One pass over a group of preference keys, either loading or saving. Each
// preference class lists its keys once, bound to its fields, and runs the
// same list both ways, so a key cannot be saved under one name and loaded
// under another. Loading keeps a field as it is when its key is missing or
// its value is garbled or out of range.
class QPreferencesIO {
public:
    enum class Direction { Load, Save };

    // `group` is the key path without a trailing "/", e.g. "Preferences/Canvas".
    QPreferencesIO(QSettings& settings, Direction direction, const QString& group);

    // The sub-group `name` ("grids", "onionskin/prev").
    QPreferencesIO sub(const char* name) const;
    bool loading() const { return m_direction == Direction::Load; }

    void item(const char* key, bool& v);
    void item(const char* key, int& v, int min = std::numeric_limits<int>::min(),
              int max = std::numeric_limits<int>::max());
    // Floats are stored as doubles.
    void item(const char* key, float& v, float min = -std::numeric_limits<float>::max(),
              float max = std::numeric_limits<float>::max());
    void item(const char* key, std::string& v);
    // Colours as one key per component, `key` + "R", "G", "B" ("A"), each 0 to 1.
    void item(const char* key, G3D::Color3& v);
    void item(const char* key, G3D::Color4& v);

    // An enumeration stored as its number; only the listed values load.
    template <class E>
    void choice(const char* key, E& v, std::initializer_list<E> allowed) {
        int n = int(v);
        bool known = false;
        if (loading()) {
            int stored = n;
            item(key, stored);
            for (E e : allowed) known = known || int(e) == stored;
            if (known) v = E(stored);
        } else {
            item(key, n);
        }
    }

    // The preference records, in their own sub-groups.
    void record(const char* name, ViewGridsPreferences& grids);
    void record(const char* name, CanvasLightBoxPreferences& lightBox);
    void record(const char* name, CanvasOnionskinPreferences& onionskin);

    // Runs `use` on the application's settings store, then writes what is
    // pending and logs, under `who`, a store that could not be read or
    // written.
    static void inApplicationStore(const char* who, const std::function<void(QSettings&)>& use);

private:
    QString path(const char* key) const;

    QSettings& m_settings;
    Direction m_direction;
    QString m_group;
};
