/*
 * Joins folder, name and suffix into a plug-in's path, asking Shellkit for the program's folder
 * when none is given.
 */
#include "PluginLoader.h"
#include "Shellkit.h"

namespace PluginLoader {

std::string libraryPath(const std::string& folder, const std::string& name) { return folder + "/" + name + ".so"; }

std::string libraryPath(const std::string& name) {
    std::string folder;
    Shellkit::getExecutablePath(folder);
    return libraryPath(folder, name);
}

} // namespace PluginLoader
