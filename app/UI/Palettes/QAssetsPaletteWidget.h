#pragma once
#include "AssetEntry.h"
#include "UI/Palettes/QPaletteWidget.h"
#include <QModelIndex>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

class AssetLibraryShell;
class AudioPreview;
class QAction;
class QAssetsTreeView;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPreviewImageLabel;
class QPushButton;
class QStandardItem;
class QToolButton;
class QUpdateAssetThumbnailsThread;
class QWaitingspinnerwidget;

// The "Asset Libraries" palette: the primitives, the DAZ content library,
// the project's own asset folder and its outside libraries as one tree with
// optional columns, a filter, tools to add, rename, remove and show assets,
// and an information panel with the current asset's preview.
class QAssetsPaletteWidget : public QPaletteWidget {
    Q_OBJECT
public:
    explicit QAssetsPaletteWidget(QWidget* parent);
    ~QAssetsPaletteWidget() override;

    static constexpr const char* paletteTitle = "Asset Libraries";
    // Set once the user asks not to be told again where a removed asset went.
    static constexpr const char* removeNoticeKey = "UI/DontShowDialog/removeAssetFileToTrash";

    QString title() const override { return paletteTitle; }
    QString description() const override { return "Import and Organise assets from Assets Libraries."; }
    // Narrow enough for the Edit layout's dock at 1366 x 768.
    QSize minimumPaletteSize() const override { return QSize(440, 200); }
    QSize maximumPaletteSize() const override { return QSize(2000, 2000); }
    QSize defaultPaletteSize() const override { return QSize(440, 500); }
    QPoint defaultPalettePosition() const override { return QPoint(200, 300); }
    bool isStandardPalette() const override { return true; }
    int paletteGroup() const override { return 0; }
    void pageShown() override { updateUI(); }
    void updateAssets() override { updateUI(); }
    void updateUI() override;
    void resetUISettings(const std::string& workspace) override;
    void loadUISettings(const std::string& workspace) override;
    void saveUISettings(const std::string& workspace) override;
    void initTooltips() override;

    QAssetsTreeView* treeView() const { return m_treeView; }
    void updateToolButtons();
    void updateInfo();
    // The entry of the tree's current row; null when none.
    std::shared_ptr<AssetEntry> currentEntry() const;
    // The entries of the selected rows in selection order.
    std::deque<std::shared_ptr<AssetEntry>> selectedEntries() const;

    static bool canAddAsset(std::shared_ptr<AssetEntry> entry);
    static bool canAddAssetInPlace(std::shared_ptr<AssetEntry> entry);
    static bool canAddAssetFolder(std::shared_ptr<AssetEntry> entry);
    static bool canChangeAsset(std::shared_ptr<AssetEntry> entry);

    // Runs the drag to its end; the source is the palette.
    static void startAssetDrag(QObject* source, std::shared_ptr<AssetEntry> entry, std::string path);
    static void startAssetsDrag(QObject* source, std::vector<std::shared_ptr<AssetEntry>> entries);
    // Stands in for QDrag::exec in tests: gets the MIME data the drag would
    // carry and what the drag picture reads; the data is the hook's.
    using DragHook = std::function<void(class QMimeData*, const QString& pictureText)>;
    static void setDragHook(DragHook hook);

    void addSelectedAssets(bool inPlace);
    void setExpandedState(const QModelIndex& index, bool expanded);

    // The dialogs and desktop operations; Qt's until a test sets others.
    AssetLibraryShell& shell() { return *m_shell; }
    void setShell(std::shared_ptr<AssetLibraryShell> shell);

    // Rows by asset path (item 0 of each row).
    const std::unordered_map<std::string, QStandardItem*>& assetItems() const { return m_assetItems; }
    QUpdateAssetThumbnailsThread* thumbnailsThread() const { return m_thumbnailsThread; }
    const std::string& projectUuid() const { return m_projectUuid; }
    bool showInfo() const { return m_showInfo; }
    bool columnShown(int column) const;
    bool filterCaseSensitivity() const { return m_filterCaseSensitivity; }
    std::map<std::string, std::string>& libraryLabels() { return m_libraryLabels; }

    // Widgets by role, for the context menu and tests.
    QToolButton* button(const char* objectName) const;
    QLineEdit* filterLineEdit() const { return m_filterLineEdit; }
    QMenu* moreMenu() const { return m_moreMenu; }
    QWidget* progressWidget() const { return m_progressWidget; }
    QWidget* infoWidget() const { return m_infoWidget; }
    QFrame* infoFrame() const { return m_infoFrame; }
    QPushButton* generatePreviewPushButton() const { return m_generatePreviewPushButton; }
    QLabel* previewLabel() const { return m_previewLabel; }
    QPreviewImageLabel* previewImageLabel() const { return m_previewImageLabel; }
    // The nine value labels: Label, Filename, Library, Type, Modified,
    // Created, Dimensions, Size, Path.
    QLabel* infoValue(int row) const { return m_values[size_t(row)]; }
    // The whole text of a value, which its label may show elided.
    const QString& infoText(int row) const { return m_valueTexts[size_t(row)]; }
    QAction* groupLibrariesAction() const { return m_groupLibrariesAction; }
    QAction* columnAction(int column) const { return m_columnActions[size_t(column - 1)]; }
    QAction* rebuildAction() const { return m_rebuildAction; }

public slots:
    void setRefreshToolButton();
    void setManageToolButton();
    void setAddGroupToolButton();
    void setRenameToolButton();
    void setRemoveToolButton();
    void setShowInFinderToolButton();
    void setAddInPlaceToolButton();
    void setAddToolButton();
    void showMoreButtonMenu();
    void setRebuildAction();
    void setGroupLibrariesAction();
    void setShowLibraryColumnAction();
    void setShowTypeColumnAction();
    void setShowModifiedColumnAction();
    void setShowSizeColumnAction();
    void setShowPathColumnAction();
    void setFilterLineEdit(const QString& text);
    void setFilterCaseSensitiveToolButton(bool checked);
    void setFilterResetToolButton();
    void setCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void setExpanded(const QModelIndex& index);
    void setCollapsed(const QModelIndex& index);
    void setInfoVisibilityToolButton();
    void setGeneratePreviewToolButton();
    void finishProgressBarSlot();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setInfoValue(size_t row, const QString& text);
    void fitInfoValue(size_t row);
    // What a new row shows of its entry, read under the entry's lock.
    struct RowFields {
        std::string path;
        std::string parentPath;
        std::string libraryId;
        std::string name;
        std::string extension;
        int64_t modifiedTime = 0;
        int32_t size = 0;
        AssetEntryType type = AssetEntryType::Unknown;
        bool expanded = false;
    };
    void addAssetItems(const std::shared_ptr<AssetEntry>& entry);
    // The entry's row when it has none and is shown; its kind.
    AssetEntryType addAssetItem(const std::shared_ptr<AssetEntry>& entry,
                                const std::map<AssetEntryType, const char*>& icons);
    void insertAssetRow(const RowFields& fields, const std::map<AssetEntryType, const char*>& icons);
    void showChangedFiles(const std::vector<std::string>& paths);
    void clearTree();
    void stopThumbnails();
    void toggleColumn(bool& flag);
    void failed(const QString& what, const QString& why, const QString& todo);
    float ratio() const;

    QAssetsTreeView* m_treeView = nullptr;
    std::unordered_map<std::string, QStandardItem*> m_assetItems;
    // The tree the rows were made from: a refresh of the same tree adds only
    // the rows of what it found new.
    std::weak_ptr<AssetEntry> m_filledRoot;
    QWaitingspinnerwidget* m_progressSpinner = nullptr;
    QUpdateAssetThumbnailsThread* m_thumbnailsThread = nullptr;
    // Counts runs started and stopped: the number a run's end carries.
    uint64_t m_thumbnailsRun = 0;
    bool m_showLibraryColumn = false;
    bool m_showTypeColumn = true;
    bool m_showModifiedColumn = true;
    bool m_showSizeColumn = true;
    bool m_showPathColumn = false;
    QMenu* m_moreMenu = nullptr;
    QAction* m_groupLibrariesAction = nullptr;
    QMenu* m_showColumnsMenu = nullptr;
    std::vector<QAction*> m_columnActions;
    QAction* m_rebuildAction = nullptr;
    bool m_filterCaseSensitivity = false;
    bool m_showInfo = true;
    std::vector<QLabel*> m_values;
    std::vector<QString> m_valueTexts;
    QPreviewImageLabel* m_previewImageLabel = nullptr;
    std::shared_ptr<AudioPreview> m_audioPreview;
    std::map<std::string, std::string> m_libraryLabels;
    std::string m_projectUuid;

    std::shared_ptr<AssetLibraryShell> m_shell;
    QLineEdit* m_filterLineEdit = nullptr;
    QWidget* m_progressWidget = nullptr;
    QToolButton* m_infoVisibilityToolButton = nullptr;
    QWidget* m_infoWidget = nullptr;
    QFrame* m_infoFrame = nullptr;
    QPushButton* m_generatePreviewPushButton = nullptr;
    QLabel* m_previewLabel = nullptr;
};
