#pragma once
#include <QMenu>
#include <map>
#include <memory>

class BrushFolder;
class BrushPreset;

// A menu of the whole brush library, filled anew each time it opens: pick a
// brush for the current tool, add the current brush, reset, clear, import
// or export the library.
class QBrushPresetMenu : public QMenu {
    Q_OBJECT
public:
    explicit QBrushPresetMenu(QWidget* parent);
    ~QBrushPresetMenu() override;

    const std::map<QAction*, std::shared_ptr<BrushPreset>>& presetActions() const { return m_presetActions; }

public slots:
    void menuShow();
    void setBrushPresetAction();
    void setAddPushButton();
    void setResetAction();
    void setClearAction();
    void setImportAction();
    void setExportAction();

private:
    void fill(QMenu* target, const std::shared_ptr<BrushFolder>& folder);

    std::map<QAction*, std::shared_ptr<BrushPreset>> m_presetActions;
};
