#pragma once
#include <cstdint>
#include <map>
#include <string>

// Bringing outside files into the open project, from the menus, the
// workspace and the timeline. GUI thread.

// Asks for image and panel files and adds each as a new panel; in the paint
// product a document is made first when none is open (and dropped again when
// no panel results).
void importImagesAsPanels();
// Closes the image document importImagesAsPanels made, when it is the open
// project; for closing the document and for tests.
void closePaintDocument();
// Asks for one audio file and imports it at the start of the timeline.
void importAudioFiles();
// Asks for one model file and imports it as a model of the current panel's
// stage, at the origin, under a unique label.
void importGeometryFile();
// After a notice, copies the file into the project's assets folder and puts
// the copy on the track (the first track, replacing its first clip, when
// the uuid is empty) from `startTime` (microseconds).
void importAudioFile(const std::string& filePath, int64_t startTime, const std::string& trackUuid);
// An asset of a library on a track from `startTime`, as one undoable step.
void importTimelineAudioClip(const std::string& libraryUuid, const std::string& fileName, int64_t startTime,
                             const std::string& trackUuid);

// The folder a file dialog starts in, remembered under
// "UI/FileDialogPaths/<key>"; `fallback` (empty: the documents folder) until
// one is.
std::string startFolder(const char* key, const std::string& fallback = std::string());
// Remembers the folder of a chosen file (with a trailing "/") under `key`.
void rememberFolder(const char* key, const std::string& file);

// The file types the dialogs offer, extension to description.
std::map<std::string, std::string> imageImportTypes();
std::map<std::string, std::string> audioImportTypes();
// The model files this installation reads: Alembic and USD need their
// parser plug-ins beside the program.
std::map<std::string, std::string> geometryImportTypes();
std::map<std::string, std::string> geometryImportTypes(bool alembic, bool usd);
