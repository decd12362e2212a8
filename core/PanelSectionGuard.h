#pragma once
#include "PanelSectionLock.h"
#include <atomic>
#include <type_traits>

class Canvas;
class Stage;

// Access to a panel's canvas or stage from any thread: holds the section's
// I/O mutex for as long as it lives, so no other thread loads, replaces or
// closes the section meanwhile. get() is null when the section is not
// loaded (or its load failed). Made by Panel::lockCanvas and
// Panel::lockStage; it stays on the thread that made it.
template <class T>
class PanelSectionGuard {
    using Object = std::remove_const_t<T>;

public:
    PanelSectionGuard(const PanelSectionGuard&) = delete;
    PanelSectionGuard& operator=(const PanelSectionGuard&) = delete;

    // Read each time: an operation of the panel run under this guard on this
    // thread (a close, a reload) may replace the object.
    T* get() const { return m_view->load(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class Panel;
    // `load` runs once the lock is held (the panel's loader takes the same
    // lock again, which is a no-op on this thread).
    template <class Load>
    PanelSectionGuard(std::mutex& mutex, const std::atomic<Object*>& view, Load&& load) : m_lock(mutex), m_view(&view) {
        load();
    }

    PanelSectionLock m_lock;
    const std::atomic<Object*>* m_view;
};

// Both sections of one panel, locked in the one order every thread uses:
// canvas first, then stage (members are built in declaration order and
// released in reverse). Made by Panel::lockSections.
struct PanelSections {
    PanelSectionGuard<Canvas> canvas;
    PanelSectionGuard<Stage> stage;
};
