#pragma once
#include <memory>
#include <mutex>
#include <string>

class ClipDataBase;
class ModelExportBase;
class MovieExportBase;
class ScriptBaseInterpreter;
class ScriptHost;
class ThreadPool;
namespace dlloader {
template <class T>
class DLLoader;
}

// The application's plug-ins and the one worker that buffers clip media.
// A plug-in that is missing leaves only the loader's log lines; its
// feature is then absent (no clip media, no script, no scene export).
class ApplicationPlugins {
public:
    // Opens the plug-ins in `folder`: the movie plug-in only with
    // `movies` (the storyboard product), then the script plug-in, whose
    // interpreter is made at once, then the Alembic and USD exporters.
    ApplicationPlugins(const std::string& folder, bool movies);
    ~ApplicationPlugins();
    ApplicationPlugins(const ApplicationPlugins&) = delete;
    ApplicationPlugins& operator=(const ApplicationPlugins&) = delete;

    // A new media object for `path`; empty without the movie plug-in.
    std::shared_ptr<ClipDataBase> createClipData(const std::string& path);
    // Empty when the script plug-in is missing.
    std::shared_ptr<ScriptBaseInterpreter> interpreter() const { return m_interpreter; }
    void setInterpreter(std::shared_ptr<ScriptBaseInterpreter> interpreter) { m_interpreter = std::move(interpreter); }
    // Hands the script plug-in what its scripts reach of the program, when
    // it takes it ("setScriptHost"); null takes it back.
    void setScriptHost(ScriptHost* host);
    std::shared_ptr<ModelExportBase> createAlembicExport();
    std::shared_ptr<ModelExportBase> createUSDExport();
    // A new movie writer of the movie plug-in, which the first call opens;
    // one that failed to open is not tried again in this run. Empty, after
    // the loader's log lines, when it is missing or incomplete.
    std::shared_ptr<MovieExportBase> createMovieExport();

    // Queues the buffering of `clip` and returns at once. One worker runs
    // the jobs in the order queued, each holding `mutex` while it buffers.
    void bufferClipData(std::shared_ptr<ClipDataBase> clip, std::shared_ptr<std::mutex> mutex);
    // Until every queued buffering has run.
    void waitForClipBuffering();

private:
    std::unique_ptr<ThreadPool> m_clipBufferPool;
    std::unique_ptr<dlloader::DLLoader<ClipDataBase>> m_clipDataLoader;
    std::unique_ptr<dlloader::DLLoader<ScriptBaseInterpreter>> m_interpreterLoader;
    std::shared_ptr<ScriptBaseInterpreter> m_interpreter;
    std::unique_ptr<dlloader::DLLoader<ModelExportBase>> m_alembicExportLoader;
    std::unique_ptr<dlloader::DLLoader<ModelExportBase>> m_usdExportLoader;
    std::string m_folder;
    std::mutex m_movieExportMutex;
    std::unique_ptr<dlloader::DLLoader<MovieExportBase>> m_movieExportLoader;
};
