#pragma once
#include <QMenu>
#include <array>
#include <functional>
#include <memory>

class Canvas;
class QAction;
class QWorkspacePaletteOperations;

// The layers context menu of the layer list and of the layers palette's
// "more" button: new, duplicate, group, delete, rename, hide, lock,
// rasterise, merge and flatten. Every opening works out afresh which items
// apply to the canvas as it stands; every item reads the canvas afresh.
class QLayerContextMenu : public QMenu {
    Q_OBJECT
public:
    enum class Item {
        NewLayer,
        NewTextLayer,
        NewLayerViaCopy,
        NewLayerViaCut,
        Duplicate,
        NewGroup,
        AddToGroup,
        Delete,
        DeleteHidden,
        Rename,
        Hide,
        Lock,
        Rasterise,
        MergeSelected,
        MergeDown,
        MergeVisible,
        Flatten,
    };
    static constexpr int itemCount = int(Item::Flatten) + 1;

    // What the items depend on, taken when the menu opens.
    struct Conditions {
        bool canvas = false;    // the workspace shows the canvas
        bool current = false;   // the canvas has a current layer
        bool selection = false; // the quick mask holds a selection
        bool stage = false;     // the current layer is the stage layer
        bool text = false;      // the current layer is a text layer
        bool editable = false;  // the current layer and its groups are visible and editable
        bool several = false;   // two or more layers are selected
    };
    static Conditions conditions(QWorkspacePaletteOperations* workspace, Canvas* canvas);
    static bool enabledWhen(Item item, const Conditions& conditions);

    // Asks for a text with a title, a label and a starting text; false when
    // cancelled. The program asks with QInputDialog; tests answer it.
    using TextAsker = std::function<bool(const QString& title, const QString& label, QString& text)>;

    explicit QLayerContextMenu(QWidget* parent);
    QLayerContextMenu(const QString& title, QWidget* parent);
    ~QLayerContextMenu() override;

    QAction* action(Item item) const { return m_actions[size_t(item)]; }
    void setTextAsker(TextAsker asker) { m_askText = std::move(asker); }

public slots:
    void menuShow();
    void setNewAction();
    void setNewTextAction();
    void setNewLayerViaCopyAction();
    void setNewLayerViaCutAction();
    void setPaintLayerCopyAction();
    void setNewGroupAction();
    void setAddToGroupAction();
    void setPaintLayerDeleteAction();
    void setLayerDeleteHiddenAction();
    void setRenameLayerAction();
    void setHideLayersAction();
    void setLockLayersAction();
    void setRasteriseLayersAction();
    void setMergeSelectedAction();
    void setMergeWithBelowAction();
    void setMergeVisibleAction();
    void setFlattenImageAction();

private:
    std::array<QAction*, itemCount> m_actions{};
    TextAsker m_askText;
};
