#pragma once
#include <functional>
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
    // `refresh` brings the palette's tree up to date once files may have
    // been written (not after a drop that stopped before writing).
    explicit AssetLibraryExport(AssetLibraryShell& shell, std::function<void()> refresh = {})
        : m_shell(shell), m_refresh(std::move(refresh)) {}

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
    std::function<void()> m_refresh;
    std::vector<std::string> m_written;
};
