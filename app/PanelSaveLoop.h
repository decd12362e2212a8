#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Panel;
class Project;

// Helpers the project threads share.
namespace PanelSaveLoop {

// Runs body(i) for 0 .. count - 1 on the task scheduler's workers; a single
// index runs on the calling thread.
void run(size_t count, const std::function<void(size_t)>& body);

// The folder part of a path ("" when it has none).
std::string folderOf(const std::string& path);

// A panel name as a file name: ASCII letters, digits and ( ) + - = are
// kept, every other byte becomes "_"; at most 100000 bytes.
std::string legalFileName(const std::string& name);

// The panel's file in the panel folder of the project file `projectFile`,
// named after the panel. A file of another panel or one already on disk
// is never taken: the name then gets "_1", "_2" ... Call it where no other
// thread changes the project's panel paths.
std::string newPanelFilePath(const Project& project, const std::string& projectFile, const Panel& panel);

// Copies a folder tree; files already at the destination stay as they are.
void copyFolder(const QString& source, const QString& destination);

// "Panel \"name\" could not be saved:\n" and the saver's text, so a failure
// among many names its panel.
std::string saveFailure(const Panel& panel, const std::string& error);

// A panel no save can write again: part of it was never read into memory
// and its file is gone.
bool lostWithItsFile(const Panel& panel);

// The panels that have no file in the panel folder of the project file
// `projectFile` (uuids): the project file must not name them.
std::set<std::string> withoutFileIn(const Project& project, const std::string& projectFile);

// Why a save that wrote the project file `projectFile` without the panels
// `names` (of `panelCount`) failed, and what to do; "" for no names.
std::string unlistedPanelsFailure(const std::string& projectFile, const std::string& panelFolder,
                                  const std::vector<std::string>& names, size_t panelCount);

} // namespace PanelSaveLoop
