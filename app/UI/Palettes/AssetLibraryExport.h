#pragma once
#include <string>
#include <vector>

class AssetLibraryShell;
class QMimeData;

// Keeps panels and layers dropped on the asset tree as library files: each
// panel as a panel file, one layer as a PNG, several layers as one PSD. The
// project is never changed: panels are saved under a second path and put
// back, layers are written from deep copies.
class AssetLibraryExport {
public:
    explicit AssetLibraryExport(AssetLibraryShell& shell) : m_shell(shell) {}

    // The drop: panels first, layers when the panels payload named none.
    // True when something was written.
    bool drop(const QMimeData* data, const std::string& targetPath);
    // The folder a drop onto `targetPath` writes into: the asset's own path
    // when it is a known asset, else the project's own library.
    static std::string destinationFolder(const std::string& targetPath);

    bool exportPanels(const std::vector<std::string>& uuids, const std::string& folder);
    bool exportLayers(const std::vector<std::pair<std::string, std::string>>& panelAndLayerUuids,
                      const std::string& folder);

    // Files written by the last export, full paths.
    const std::vector<std::string>& written() const { return m_written; }

private:
    void error(const std::string& title, const std::string& text);
    void refuseName(const std::string& name, const std::string& reason);
    static std::string productName();

    AssetLibraryShell& m_shell;
    std::vector<std::string> m_written;
};
