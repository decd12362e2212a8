#pragma once
#include <memory>

namespace dlloader {

// A loader of objects of type T from a plug-in library.
template <class T>
class IDLLoader {
public:
    virtual ~IDLLoader() = default;
    virtual void DLOpenLib() = 0;
    // A new object whose deleter is the plug-in's own, or empty.
    virtual std::shared_ptr<T> DLGetInstance() = 0;
    virtual void DLCloseLib() = 0;
};

} // namespace dlloader
