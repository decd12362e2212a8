#pragma once
#include <algorithm>
#include <vector>

namespace G3D {

// The engine's growable array: a std::vector with the engine's member names.
template <class T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
    Array() = default;
    Array(const std::vector<T>& v) : std::vector<T>(v) {}
    Array(std::vector<T>&& v) : std::vector<T>(std::move(v)) {}

    void append(const T& v) { this->push_back(v); }
    void append(const T& a, const T& b) {
        this->push_back(a);
        this->push_back(b);
    }
    void append(const T& a, const T& b, const T& c) {
        append(a, b);
        this->push_back(c);
    }
    void append(const T& a, const T& b, const T& c, const T& d) {
        append(a, b);
        append(c, d);
    }
    void append(const Array<T>& other) { this->insert(this->end(), other.begin(), other.end()); }
    int size() const { return int(std::vector<T>::size()); }
    int length() const { return size(); }
    T& last() { return this->back(); }
    const T& last() const { return this->back(); }
    T& next() {
        this->emplace_back();
        return this->back();
    }
    T pop() {
        T v = std::move(this->back());
        this->pop_back();
        return v;
    }
    // Keeps the capacity: the engine reuses per-frame arrays.
    void fastClear() { this->clear(); }
    void fastRemove(int i) {
        if (i != size() - 1) (*this)[size_t(i)] = std::move(this->back());
        this->pop_back();
    }
    void remove(int i) { this->erase(this->begin() + i); }
    bool contains(const T& v) const { return std::find(this->begin(), this->end(), v) != this->end(); }
    int findIndex(const T& v) const {
        const auto it = std::find(this->begin(), this->end(), v);
        return it == this->end() ? -1 : int(it - this->begin());
    }
    const T* getCArray() const { return this->data(); }
    T* getCArray() { return this->data(); }
};

} // namespace G3D
