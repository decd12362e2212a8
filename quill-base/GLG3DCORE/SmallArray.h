#pragma once
#include "G3D/Array.h"

namespace G3D::Core {

// An ordered list whose first N elements live inside the object, so the
// argument tables built for every draw rarely touch the heap.
template <class T, int N>
class SmallArray {
public:
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](int i) { return i < N ? m_inline[i] : m_overflow[size_t(i - N)]; }
    const T& operator[](int i) const { return i < N ? m_inline[i] : m_overflow[size_t(i - N)]; }
    void append(const T& v) {
        if (m_size < N) {
            m_inline[m_size] = v;
        } else {
            m_overflow.append(v);
        }
        ++m_size;
    }
    void clear() {
        m_size = 0;
        m_overflow.fastClear();
    }

private:
    T m_inline[N] = {};
    int m_size = 0;
    Array<T> m_overflow;
};

} // namespace G3D::Core
