#pragma once
#include <unordered_map>

namespace G3D {

// The engine's hash table with its member names.
template <class Key, class Value, class Hash = std::hash<Key>>
class Table : public std::unordered_map<Key, Value, Hash> {
public:
    using std::unordered_map<Key, Value, Hash>::unordered_map;

    void set(const Key& k, const Value& v) { (*this)[k] = v; }
    bool containsKey(const Key& k) const { return this->find(k) != this->end(); }
    bool get(const Key& k, Value& out) const {
        const auto it = this->find(k);
        if (it == this->end()) return false;
        out = it->second;
        return true;
    }
    Value* getPointer(const Key& k) {
        const auto it = this->find(k);
        return it == this->end() ? nullptr : &it->second;
    }
    bool remove(const Key& k) { return this->erase(k) > 0; }
    int size() const { return int(std::unordered_map<Key, Value, Hash>::size()); }
};

} // namespace G3D
