#pragma once
#include "UI/Palettes/PanelsDragPayload.h"
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

class Panel;
class Project;
class QMimeData;
class QPanelPaletteWidgetBase;

// The picture a single dragged panel carries: its thumbnail on a dark card
// with its name under it. The card is thumbnailHeight + 24 high: margins of
// 4, a 3-pixel gap and a 13-pixel name line. A panel without a stored
// preview shows the canvas background colour; a thumbnail under 5 device
// pixels high is left out. The thumbnail is made apart from the palettes'
// caches: at the card's size it would push out the view's own thumbnail,
// which then shows as a grey placeholder until it is made again.
// `palette` (may be null) is the palette the drag starts from.
QPixmap createPanelDragPixmap(const Project* project, const std::shared_ptr<Panel>& panel, int thumbnailWidth,
                              int thumbnailHeight, int imageWidth, float devicePixelRatio,
                              const QPanelPaletteWidgetBase* palette);

// The picture a single panel dragged on the timeline carries: a card
// max(panelSize, 70) high, its picture 20 less at (2, 2) as wide as the
// canvas's proportions give, its name in an 11-pixel font below it; the
// card is as wide as the wider of the two plus 4.
QPixmap createTimelinePanelDragPixmap(const Project* project, const std::shared_ptr<Panel>& panel, int panelSize,
                                      float devicePixelRatio);

// The picture of a drag of several entries: `label` on a grey card.
QPixmap createCountDragPixmap(const QString& label, float devicePixelRatio);

// The records of the payload under `mimeType`; false when there is none or
// it does not read whole (it may come from another program).
bool readDragPayload(const QMimeData* mime, const char* mimeType, std::vector<PanelsDragPayload::Record>& records);

// A new payload of the panels (or waste-bin entries) under `mimeType`.
QMimeData* makeDragPayload(const std::vector<std::string>& uuids, const char* mimeType);
