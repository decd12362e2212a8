#include "ClipDataBase.h"
#include <chrono>
#include <thread>
#include <utility>

ClipSamples::ClipSamples(ClipSamples&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)) {}

ClipSamples& ClipSamples::operator=(ClipSamples&& other) noexcept {
    if (this != &other) {
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

ClipSamples::~ClipSamples() { release(); }

void ClipSamples::release() {
    if (m_owner) m_owner->m_readers.fetch_sub(1);
    m_owner = nullptr;
    m_data = nullptr;
    m_size = 0;
}

// The reader announces itself before it looks at the retiring flag, and the
// retiring side raises the flag before it counts readers; with sequentially
// consistent atomics one of the two always sees the other.
ClipSamples ClipDataBase::samples() const {
    m_readers.fetch_add(1);
    if (m_retiring.load() || m_failed.load() || !m_loaded.load() || !m_buffer || m_bufferSize <= 0) {
        m_readers.fetch_sub(1);
        return {};
    }
    return ClipSamples(this, m_buffer, m_bufferSize);
}

bool ClipDataBase::retireSamples(int seconds) {
    m_retiring.exchange(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (m_readers.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            endRetire();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ClipDataBase::ClipDataBase() = default;

ClipDataBase::~ClipDataBase() = default;

void ClipDataBase::loadClipInfo() {}

void ClipDataBase::loadClip() {}

bool ClipDataBase::bufferClipMaxBytes(uint64_t) {
    m_buffering.exchange(false);
    m_loaded.exchange(true);
    return true;
}

void ClipDataBase::clearBuffer(int) {}

int16_t* ClipDataBase::buffer(bool, int) const { return nullptr; }

int64_t ClipDataBase::bufferSize(bool, int) const { return 0; }
