#pragma once
#include <QPoint>
#include <QTreeView>
#include <QWidget>
#include <string>

class QAssetContextMenu;
class QAssetsPaletteWidget;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

// The asset palette's tree: rows of the library (six columns behind a
// sorting, recursive filter), drags of assets out, a double click adds the
// asset, and layers or panels dropped on it are kept in a library folder.
// Driven by the mouse only.
class QAssetsTreeView : public QTreeView {
    Q_OBJECT
public:
    // The drop indicator: a rounded highlight over one folder row, or a
    // frame around the whole view (a drop into the project's own library).
    class Overlay : public QWidget {
    public:
        explicit Overlay(QWidget* parent);
        bool frameMode = false;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    QAssetsTreeView(QWidget* parent, QAssetsPaletteWidget* palette);
    ~QAssetsTreeView() override;

    QStandardItemModel* itemModel() const { return m_itemModel; }
    QSortFilterProxyModel* proxyModel() const { return m_proxyModel; }
    // The filter's index of `item` when it and every folder above it pass
    // the filter; invalid otherwise. Mapping a row under a hidden folder
    // would leave the filter a record of that folder that later inserts
    // under it do not update.
    QModelIndex shownIndex(QStandardItem* item) const;
    QAssetContextMenu* contextMenu() const { return m_contextMenu; }
    Overlay* overlay() const { return m_overlay; }
    const std::string& dropTargetPath() const { return m_dropTargetPath; }
    void setHeaderLabels();
    void hideOverlay();
    // The full path of a proxy row, empty when it has none.
    std::string pathOf(const QModelIndex& proxyIndex) const;

public slots:
    void setContextMenuRequested(const QPoint& pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAssetsPaletteWidget* m_palette;
    Overlay* m_overlay = nullptr;
    QAssetContextMenu* m_contextMenu = nullptr;
    QStandardItemModel* m_itemModel = nullptr;
    QSortFilterProxyModel* m_proxyModel = nullptr;
    std::string m_lastDragPath;
    std::string m_dropTargetPath;
    bool m_pressed = false;
    QPoint m_pressPosition;
};
