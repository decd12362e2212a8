/*
 * Opens the plug-in libraries of one folder and hands out the objects they make. The scripting and
 * scene export libraries are opened on construction, the movie export library on first request.
 * Clip buffering runs as jobs on a pool of one thread, which the destructor joins while the
 * loaders still exist.
 */
#include "ApplicationPlugins.h"
#include "ClipDataBase.h"
#include "ModelExportBase.h"
#include "MovieExportBase.h"
#include "PluginLoader.h"
#include "ScriptBaseInterpreter.h"
#include "ScriptHost.h"
#include "ThreadPool.h"
#include "QuillCoreStreams.h"
#include <dlfcn.h>
#include <ostream>

ApplicationPlugins::ApplicationPlugins(const std::string& folder, bool movies)
    : m_clipBufferPool(std::make_unique<ThreadPool>(1)), m_folder(folder) {
    using PluginLoader::libraryPath;
    using PluginLoader::open;
    if (movies)
        m_clipDataLoader = open<ClipDataBase>(libraryPath(folder, PluginLoader::clipData.name), PluginLoader::clipData);
    m_interpreterLoader =
        open<ScriptBaseInterpreter>(libraryPath(folder, PluginLoader::interpreter.name), PluginLoader::interpreter);
    m_interpreter = m_interpreterLoader->DLGetInstance();
    m_alembicExportLoader =
        open<ModelExportBase>(libraryPath(folder, PluginLoader::alembicExport.name), PluginLoader::alembicExport);
    m_usdExportLoader =
        open<ModelExportBase>(libraryPath(folder, PluginLoader::usdExport.name), PluginLoader::usdExport);
}

ApplicationPlugins::~ApplicationPlugins() {
    // Queued buffering finishes before the media's plug-in objects go.
    m_clipBufferPool->JoinAll(true);
}

std::shared_ptr<ClipDataBase> ApplicationPlugins::createClipData(const std::string& path) {
    if (!m_clipDataLoader || !m_clipDataLoader->isOpen()) return nullptr;
    std::shared_ptr<ClipDataBase> clip = m_clipDataLoader->DLGetInstance();
    if (clip) clip->setFilePath(path);
    return clip;
}

void ApplicationPlugins::setScriptHost(ScriptHost* host) {
    // A handle is needed here for dlsym. RTLD_NOLOAD returns one only if the library is already
    // loaded, and it adds a reference that the dlclose below gives back, so the library stays
    // loaded.
    if (!m_interpreterLoader || !m_interpreterLoader->isOpen()) return;
    // The loader has the library open; this only finds it again.
    void* handle = dlopen(m_interpreterLoader->path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return;
    // dlsym gives null for a library without this entry point, and the call is then skipped.
    if (auto entry = reinterpret_cast<SetScriptHostFunction>(dlsym(handle, "setScriptHost"))) entry(host);
    dlclose(handle);
}

std::shared_ptr<ModelExportBase> ApplicationPlugins::createAlembicExport() {
    return m_alembicExportLoader->DLGetInstance();
}

std::shared_ptr<ModelExportBase> ApplicationPlugins::createUSDExport() { return m_usdExportLoader->DLGetInstance(); }

std::shared_ptr<MovieExportBase> ApplicationPlugins::createMovieExport() {
    // Keeps two threads from both finding the loader empty and opening the library twice.
    std::lock_guard<std::mutex> lock(m_movieExportMutex);
    if (!m_movieExportLoader)
        m_movieExportLoader = PluginLoader::open<MovieExportBase>(
            PluginLoader::libraryPath(m_folder, PluginLoader::movieExport.name), PluginLoader::movieExport);
    return m_movieExportLoader->DLGetInstance();
}

void ApplicationPlugins::bufferClipData(std::shared_ptr<ClipDataBase> clip, std::shared_ptr<std::mutex> mutex) {
    if (!clip || !mutex) return;
    // The job shares ownership of the clip and the mutex, so both outlive a caller that drops its
    // own pointers before the job has run.
    m_clipBufferPool->AddJob([clip = std::move(clip), mutex = std::move(mutex)] {
        std::lock_guard<std::mutex> lock(*mutex);
        clip->bufferClip();
    });
}

void ApplicationPlugins::waitForClipBuffering() { m_clipBufferPool->WaitAll(); }
