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
#include <unistd.h>

ApplicationPlugins::ApplicationPlugins(const std::string& folder, bool movies)
    : m_clipBufferPool(std::make_unique<ThreadPool>(1)), m_folder(folder) {
    using PluginLoader::libraryPath;
    using PluginLoader::open;
    m_interpreterLoader =
        open<ScriptBaseInterpreter>(libraryPath(folder, PluginLoader::interpreter.name), PluginLoader::interpreter);
    if (m_interpreterLoader->isOpen()) m_interpreter = m_interpreterLoader->DLGetInstance();
    m_alembicExportLoader =
        open<ModelExportBase>(libraryPath(folder, PluginLoader::alembicExport.name), PluginLoader::alembicExport);
    m_usdExportLoader =
        open<ModelExportBase>(libraryPath(folder, PluginLoader::usdExport.name), PluginLoader::usdExport);
    // Plug-ins an installation may lack: named once, in one line.
    std::string absent;
    for (const PluginLoader::PluginSymbols* p :
         {&PluginLoader::interpreter, &PluginLoader::alembicExport, &PluginLoader::usdExport})
        if (::access(libraryPath(folder, p->name).c_str(), F_OK) != 0)
            absent += (absent.empty() ? "" : ", ") + std::string(p->name);
    if (!absent.empty())
        *out << "Plug-ins missing from this installation: " << absent << " (what they read and write is not offered)"
             << std::endl;
    if (movies) {
        // The movie plug-in and the media libraries it brings open at the
        // first clip: no first window needs them, and they take a while
        // (on a worker they would hold the loader's lock the start-up's own
        // libraries wait for).
        m_clipDataLoader = std::make_unique<dlloader::DLLoader<ClipDataBase>>(
            libraryPath(folder, PluginLoader::clipData.name), PluginLoader::clipData.allocator,
            PluginLoader::clipData.deleter);
    }
}

ApplicationPlugins::~ApplicationPlugins() {
    // Queued buffering finishes before the media's plug-in objects go.
    m_clipBufferPool->JoinAll(true);
}

std::shared_ptr<ClipDataBase> ApplicationPlugins::createClipData(const std::string& path) {
    if (!m_clipDataLoader) return nullptr;
    // Opens the plug-in the first time (the loader locks; later calls only look).
    m_clipDataLoader->DLOpenLib();
    if (!m_clipDataLoader->isOpen()) return nullptr;
    std::shared_ptr<ClipDataBase> clip = m_clipDataLoader->DLGetInstance();
    if (clip) clip->setFilePath(path);
    return clip;
}

void ApplicationPlugins::setScriptHost(ScriptHost* host) {
    if (!m_interpreterLoader || !m_interpreterLoader->isOpen()) return;
    // The loader has the library open; this only finds it again.
    void* handle = dlopen(m_interpreterLoader->path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return;
    if (auto entry = reinterpret_cast<SetScriptHostFunction>(dlsym(handle, "setScriptHost"))) entry(host);
    dlclose(handle);
}

std::shared_ptr<ModelExportBase> ApplicationPlugins::createAlembicExport() {
    return m_alembicExportLoader->DLGetInstance();
}

std::shared_ptr<ModelExportBase> ApplicationPlugins::createUSDExport() { return m_usdExportLoader->DLGetInstance(); }

std::shared_ptr<MovieExportBase> ApplicationPlugins::createMovieExport() {
    std::lock_guard<std::mutex> lock(m_movieExportMutex);
    if (!m_movieExportLoader)
        m_movieExportLoader = PluginLoader::open<MovieExportBase>(
            PluginLoader::libraryPath(m_folder, PluginLoader::movieExport.name), PluginLoader::movieExport);
    return m_movieExportLoader->DLGetInstance();
}

void ApplicationPlugins::bufferClipData(std::shared_ptr<ClipDataBase> clip, std::shared_ptr<std::mutex> mutex) {
    if (!clip || !mutex) return;
    m_clipBufferPool->AddJob([clip = std::move(clip), mutex = std::move(mutex)] {
        std::lock_guard<std::mutex> lock(*mutex);
        clip->bufferClip();
    });
}

void ApplicationPlugins::waitForClipBuffering() { m_clipBufferPool->WaitAll(); }
