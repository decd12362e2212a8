/*
 * Keeps a use count beside each parsed model, with the mutex guarding both. An entry tries acquire
 * first; on null it parses the file without the lock and passes the result to insert. Each acquire
 * that returned a model, and each insert, is balanced by one release, and the last one drops the
 * element.
 */
#include "StageModelCache.h"
#include "GLG3D/ArticulatedModel.h"
#include "QuillCoreStreams.h"
#include <ostream>

StageModelCache::StageModelCache(const StageModelCache& other) {
    // Only the source needs locking, since no other thread can reach an object still under
    // construction.
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_models = other.m_models;
}

std::shared_ptr<G3D::ArticulatedModel> StageModelCache::acquire(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_models.find(key);
    if (it == m_models.end()) return nullptr;
    ++it->second.first;
    return it->second.second;
}

std::shared_ptr<G3D::ArticulatedModel> StageModelCache::insert(const std::string& key,
                                                               std::shared_ptr<G3D::ArticulatedModel> model) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto [it, inserted] = m_models.try_emplace(key, 1, model);
    // When two entries both miss and parse, the first insert stores count 1; the second raises it
    // to 2 and gets the first one's model back.
    if (!inserted) ++it->second.first;
    return it->second.second;
}

void StageModelCache::release(const std::string& key) {
    // Declared before the locked block so that it is destroyed after the lock is released.
    std::shared_ptr<G3D::ArticulatedModel> erased;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_models.find(key);
        if (it == m_models.end()) return;
        // A count of 2 becomes 1 and the element stays; a count of 1 goes on to the erase, so zero
        // is never stored.
        if (it->second.first > 1) {
            *out << "  UnRef: " << key << std::endl;
            --it->second.first;
            return;
        }
        *out << "  Erase Ref: " << key << std::endl;
        if (const auto& m = it->second.second) {
            for (const auto& g : m->geometryArray())
                if (g) g->clearGPUArrays();
            for (const auto& mesh : m->meshArray())
                if (mesh) mesh->clearGPUArrays();
        }
        erased = std::move(it->second.second);
        m_models.erase(it);
    }
}

int StageModelCache::useCount(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_models.find(key);
    return it == m_models.end() ? 0 : it->second.first;
}

bool StageModelCache::empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_models.empty();
}
