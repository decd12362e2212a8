/*
 * Loads a new Panel from the file of each asset found and appends it to `panels`, stopping at the
 * first one that fails. Panels appended before a failure stay in the list, so a caller that gets
 * false must expect a partly filled one.
 */
#include "UI/Palettes/AssetPanelCopies.h"
#include "AssetEntry.h"
#include "Panel.h"
#include "QuillCoreStreams.h"

bool loadAssetPanelCopies(const std::vector<std::string>& keys,
                          const std::function<std::shared_ptr<AssetEntry>(const std::string&)>& find,
                          std::vector<std::shared_ptr<Panel>>& panels, std::string& error) {
    for (const std::string& key : keys) {
        const std::shared_ptr<AssetEntry> asset = find(key);
        if (!asset) continue;
        const AssetEntry entry(*asset);
        auto panel = std::make_shared<Panel>();
        panel->setCurrentFilePath(entry.path);
        *out << "  LOAD PANEL: " << entry.path << std::endl;
        // Header, canvas and stage load in this order, and the first failure skips the rest.
        if (!panel->loadHeader(error) || !panel->loadCanvas(error) || !panel->loadStage(error)) return false;
        panel->setName("TEMP");
        panel->generateNewUuid();
        // The path was needed only for loading; left in place, it would tie the copy to the
        // library's file.
        panel->setCurrentFilePath(std::string());
        panels.push_back(panel);
    }
    return true;
}
