#pragma once
#include "QuillCoreExport.h"
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace G3D {
class ArticulatedModel;
}

// The stage models of a project, shared by the model entries of all its
// panels and counted by model file path: a file is parsed once while any
// entry holds it, and its model is freed with the last use. Every look-up,
// count change and removal happens under the cache's own lock, which is
// never held while a model is parsed or copied; the entries reach it only
// through acquire, insert and release.
class QUILLCORE_API StageModelCache {
public:
    // Path to (use count, model as parsed).
    using Models = std::map<std::string, std::pair<int, std::shared_ptr<G3D::ArticulatedModel>>>;

    StageModelCache() = default;
    // A copy of the elements as they are (a copied project's cache).
    StageModelCache(const StageModelCache& other);
    StageModelCache& operator=(const StageModelCache&) = delete;

    // One more use of the model cached under `key`; null (and no use) when
    // none is.
    std::shared_ptr<G3D::ArticulatedModel> acquire(const std::string& key);
    // Stores a freshly parsed model with one use. When another entry stored
    // a model under `key` meanwhile, this joins that one instead (one more
    // use of it) and returns it, so the count already held is kept.
    std::shared_ptr<G3D::ArticulatedModel> insert(const std::string& key, std::shared_ptr<G3D::ArticulatedModel> model);
    // Gives one use of `key` back. The last use erases the element after
    // clearing its models' GPU arrays; the model itself goes outside the lock.
    void release(const std::string& key);
    // Uses of `key`; 0 when nothing is cached under it.
    int useCount(const std::string& key) const;
    bool empty() const;

    // The map and its lock as they are, for callers that follow the lock by
    // hand (Project::cachedStageModels).
    Models& models() { return m_models; }
    std::mutex& mutex() const { return m_mutex; }

private:
    mutable std::mutex m_mutex;
    Models m_models;
};
