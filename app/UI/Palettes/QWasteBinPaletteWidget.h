#pragma once
#include "UI/Palettes/QPaletteWidget.h"
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MessagePresenter;
class QAction;
class QDrag;
class QMenu;
class QToolButton;
class QWasteBinPaletteWidget;

// The waste bin's list: drags its entries out (the panel views restore them
// where they land) and takes panels dropped from the panel views into the
// bin. Its own item drag and keyboard are switched off.
class QWasteBinTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit QWasteBinTreeWidget(QWasteBinPaletteWidget* palette, QWidget* parent);
    ~QWasteBinTreeWidget() override;
    // Runs a drag the list made; tests take the drag instead of the pointer.
    void setDragRunner(std::function<void(QDrag*)> runner) { m_dragRunner = std::move(runner); }
    void startDrag();

protected:
    using QTreeWidget::startDrag;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void keyPressEvent(QKeyEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class Overlay;
    QWasteBinPaletteWidget* m_palette;
    QWidget* m_overlay = nullptr;
    bool m_pressed = false;
    QPoint m_pressGlobalPos;
    std::function<void(QDrag*)> m_dragRunner;
};

// The "Panel Waste Bin" palette: the panels removed from the project, kept as
// files in its waste-bin folder. Entries are restored (as one undoable
// step), deleted for good after a confirmation, or dragged onto the panel
// views; the list can be reconciled with the folder's files.
class QWasteBinPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QWasteBinPaletteWidget(QWidget* parent);
    ~QWasteBinPaletteWidget() override;

    static constexpr const char* paletteTitle = "Panel Waste Bin";

    QString title() const override { return paletteTitle; }
    QString description() const override;
    QSize minimumPaletteSize() const override { return QSize(450, 200); }
    QSize maximumPaletteSize() const override { return QSize(2000, 2000); }
    QSize defaultPaletteSize() const override { return QSize(450, 500); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return false; }
    int paletteGroup() const override { return 2; }
    void pageShown() override {}
    void updateProject() override { updateCanvas(); }
    void updateCanvas() override { updateUI(); }
    void updateUI() override { updateWasteBinList(true); }
    void resetUISettings(const std::string&) override {}
    void initTooltips() override {}

    void updateWasteBinList(bool rebuild);
    void deleteWastePanels(const QList<QTreeWidgetItem*>& items);
    // The project's waste-bin folder, ending in a separator; empty without
    // a project.
    static std::string wasteBinFolder();

    QWasteBinTreeWidget* tree() const { return m_tree; }
    QToolButton* restoreButton() const { return m_restore; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* emptyButton() const { return m_empty; }
    void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) { m_presenter = std::move(presenter); }
    MessagePresenter& presenter();

public slots:
    void setRestoreToolButton();
    void setDeleteToolButton();
    void setEmptyToolButton();
    void setShowInFinderToolButton();
    void setRebuildListAction();
    void setShowPathColumnAction();

private:
    QWasteBinTreeWidget* m_tree = nullptr;
    QToolButton* m_restore = nullptr;
    QToolButton* m_more = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_empty = nullptr;
    QToolButton* m_showInFolder = nullptr;
    QMenu* m_moreMenu = nullptr;
    QAction* m_rebuildAction = nullptr;
    QAction* m_pathColumnAction = nullptr;
    bool m_showPathColumn = false;
    std::shared_ptr<MessagePresenter> m_presenter;
};
