#pragma once
#include <QMenu>

// The layers context menu of the layer list and of the layers palette's
// "more" button. Its actions (new, duplicate, group, merge, rename, lock and
// hide layers) are filled in by the layer menu's own work; the list only
// opens it.
class QLayerContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit QLayerContextMenu(QWidget* parent);
    ~QLayerContextMenu() override;
};
