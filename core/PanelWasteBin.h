#pragma once
#include "QuillCoreExport.h"
#include "WastePanel.h"
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class CBORInput;
class CBOROutput;

// The panels a project has deleted, in order of removal, and the small CBOR
// file in the waste-bin folder that remembers where each one stood.
class QUILLCORE_API PanelWasteBin {
public:
    static const char* const restoreInfoFileName; // "PanelWasteBinRestoreInfo.qmw"
    static const char* const fileType;
    static const char* const fileVersion;

    PanelWasteBin();
    PanelWasteBin(const PanelWasteBin&) = delete;
    PanelWasteBin& operator=(const PanelWasteBin&) = delete;
    virtual ~PanelWasteBin();

    std::deque<std::shared_ptr<WastePanel>>& wastePanels() { return m_wastePanels; }
    const std::deque<std::shared_ptr<WastePanel>>& wastePanels() const { return m_wastePanels; }

    // By the entry's own uuid, not the panel's.
    std::shared_ptr<WastePanel> wastePanel(const std::string& uuid);
    const std::shared_ptr<WastePanel>& wastePanel(const std::string& uuid) const;

    // Writes the restore file beside `path`, syncs it and moves it into
    // place, so a crash leaves either the old file or the new one. An empty
    // path writes nothing. False when the file could not be put in place.
    bool save(const std::string& path) const;
    // The restore information as one CBOR map; keeps the writer's item
    // count for its commit check.
    void streamOut(CBOROutput& cbor) const;
    // Replaces the list with the file's entries. Only ".qmw" files are read;
    // entries whose file names are not plain names are dropped and reported.
    bool load(const std::string& path, std::string& error);
    // The reading half of load, over bytes in memory; `source` names them in
    // messages.
    bool loadFromMemory(const unsigned char* bytes, size_t size, const std::string& source, std::string& error);

    // Compares the list with the panel files in `folder` (which ends in a
    // separator): entries whose file is gone, and files no entry names.
    // Without reportOnly, the former are dropped and the latter added.
    bool validateAgainstDirContents(const std::string& folder, std::string& error, bool reportOnly, bool checkEntries,
                                    bool checkFolder);

    // A file or folder name that stays inside the folder it is joined to:
    // not empty, not "." or "..", no "/", "\\" or NUL.
    static bool isPlainFileName(const std::string& name);
    // The waste-bin folder of a project: the project file's folder, the panel
    // folder and the waste-bin folder. "" when either folder name is not a
    // plain name.
    static std::string wasteBinFolderPath(const std::string& projectFilePath, const std::string& panelFolderName,
                                          const std::string& wasteBinFolderName);
    // The same folder followed by "/PanelWasteBinRestoreInfo.qmw", or "".
    static std::string restoreInfoPath(const std::string& projectFilePath, const std::string& panelFolderName,
                                       const std::string& wasteBinFolderName);

private:
    void readRestoreInfo(CBORInput& in, std::string& error);

    std::deque<std::shared_ptr<WastePanel>> m_wastePanels;
    std::shared_ptr<WastePanel> m_none;
};
