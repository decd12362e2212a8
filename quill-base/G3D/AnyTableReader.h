#pragma once
#include <limits>
#include <cmath>
#include "G3D/Any.h"
#include "G3D/Array.h"
#include "G3D/platform.h"
#include <set>
#include <string>
#include <type_traits>

namespace G3D {

// Reads the keys of an Any table, remembering which were read, so that
// verifyDone() can refuse keys nobody asked for.
class G3D_API AnyTableReader {
public:
    explicit AnyTableReader(const Any& table);
    AnyTableReader(const std::string& name, const Any& table);

    const Any& any() const { return m_any; }

    // False, and `out` untouched, when the key is absent. A value of the
    // wrong type throws ParseError.
    template <class T>
    bool getIfPresent(const std::string& key, T& out) {
        if (!m_any.containsKey(key)) return false;
        m_read.insert(key);
        convert(m_any[key], out);
        return true;
    }

    // Throws ParseError when the key is absent.
    template <class T>
    void get(const std::string& key, T& out) {
        m_any.verify(m_any.containsKey(key), "Missing required key \"" + key + "\"");
        getIfPresent(key, out);
    }

    bool containsUnread(const std::string& key) const { return m_any.containsKey(key) && !m_read.count(key); }
    void markRead(const std::string& key) { m_read.insert(key); }
    // Throws "Unread Any table key \"k\"" for the first key, in table
    // order, that was never read.
    void verifyDone() const;

    template <class T>
    static void convert(const Any& a, T& out) {
        if constexpr (std::is_same_v<T, Any>) {
            out = a;
        } else if constexpr (std::is_same_v<T, bool>) {
            out = a.boolean();
        } else if constexpr (std::is_integral_v<T>) {
            // Files are outside input: NaN or an out-of-range number must not
            // reach an integer conversion.
            const double x = a.number();
            a.verify(std::isfinite(x) && x >= double(std::numeric_limits<T>::lowest()) &&
                         x <= double(std::numeric_limits<T>::max()),
                     "Number out of range for an integer field");
            out = T(x);
        } else if constexpr (std::is_arithmetic_v<T>) {
            out = T(a.number());
        } else if constexpr (std::is_same_v<T, std::string>) {
            out = a.string();
        } else {
            out = T(a);
        }
    }

    template <class T>
    static void convert(const Any& a, Array<T>& out) {
        a.verifyType(Any::ARRAY);
        out.clear();
        for (const Any& e : a.array()) {
            T v{};
            convert(e, v);
            out.append(v);
        }
    }

private:
    Any m_any;
    std::set<std::string> m_read;
};

} // namespace G3D
