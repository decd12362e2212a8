#pragma once
#include "DLLoader.h"
#include <memory>
#include <string>

// The program's plug-ins: "<name>.so" in the program's folder, each with an
// allocator and a deleter function. A plug-in that is missing is logged
// and only its feature goes.
namespace PluginLoader {

struct PluginSymbols {
    const char* name;
    const char* allocator;
    const char* deleter;
};

// The plug-ins the application opens, in the order it opens them.
inline constexpr PluginSymbols clipData{"QuillPluginLibAV", "allocateClipData", "deleterClipData"};
inline constexpr PluginSymbols interpreter{"QuillPluginPython", "allocateInterpreter", "deleterInterpreter"};
inline constexpr PluginSymbols alembicExport{"QuillPluginAlembic", "allocateExport", "deleterExport"};
inline constexpr PluginSymbols usdExport{"QuillPluginUSD", "allocateExport", "deleterExport"};
inline constexpr PluginSymbols movieExport{"QuillPluginLibAV", "allocateMovieExport", "deleterMovieExport"};

// folder + "/" + name + ".so".
std::string libraryPath(const std::string& folder, const std::string& name);
// The plug-in's file in the program's folder.
std::string libraryPath(const std::string& name);

// A loader for the plug-in at `path`, already asked to open it.
template <class T>
std::unique_ptr<dlloader::DLLoader<T>> open(const std::string& path, const PluginSymbols& symbols) {
    auto loader = std::make_unique<dlloader::DLLoader<T>>(path, symbols.allocator, symbols.deleter);
    loader->DLOpenLib();
    return loader;
}

// The same for the plug-in of that name in the program's folder.
template <class T>
std::unique_ptr<dlloader::DLLoader<T>> open(const PluginSymbols& symbols) {
    return open<T>(libraryPath(symbols.name), symbols);
}

} // namespace PluginLoader
