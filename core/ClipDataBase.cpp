#include "ClipDataBase.h"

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
