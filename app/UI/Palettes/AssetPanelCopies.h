#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AssetEntry;
class Panel;

// Fresh copies of the panel assets named by `keys`, ready to join a project:
// each loaded whole from its file, with a new uuid and no file of its own yet.
// Keys `find` gives no asset for are passed over; false, with the loader's
// error, when one does not load.
bool loadAssetPanelCopies(const std::vector<std::string>& keys,
                          const std::function<std::shared_ptr<AssetEntry>(const std::string&)>& find,
                          std::vector<std::shared_ptr<Panel>>& panels, std::string& error);
