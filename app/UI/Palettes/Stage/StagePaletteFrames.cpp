/*
 * Builds the bare widgets and layouts that the stage palettes fill in. Each builder puts a new
 * outer layout on the palette it is given, so the palette must not have one yet, and returns raw
 * pointers to the pieces. Those pieces are children of the palette and are deleted with it by Qt's
 * parent rule, so callers add content through the returned layouts but do not delete them.
 */
#include "UI/Palettes/Stage/StagePaletteFrames.h"
#include "UI/QWidgetUtils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

StageAttributesPages buildStageAttributesPages(QWidget* palette, const QString& emptyText, const char* pageName) {
    auto* outer = new QVBoxLayout(palette);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    StageAttributesPages pages;
    pages.outer = outer;
    pages.empty = new QWidget(palette);
    pages.empty->setObjectName("emptyWidget");
    auto* emptyLayout = new QVBoxLayout(pages.empty);
    // This stretch and the one after the label share the spare height equally, which centres the
    // notice vertically; the label's alignment only centres the text within the label.
    emptyLayout->addStretch();
    auto* none = new QLabel(emptyText, pages.empty);
    none->setObjectName("label_17");
    none->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(none);
    emptyLayout->addStretch();
    outer->addWidget(pages.empty);

    pages.page = new QWidget(palette);
    pages.page->setObjectName(pageName);
    pages.page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pages.pageLayout = new QVBoxLayout(pages.page);
    pages.pageLayout->setContentsMargins(3, 3, 3, 3);
    pages.pageLayout->setSpacing(2);
    // Both widgets are in the column and neither is hidden here, so the caller must choose which
    // one shows.
    outer->addWidget(pages.page);
    return pages;
}

StageListPaletteFrame buildStageListPaletteFrame(QWidget* palette) {
    auto* outer = new QVBoxLayout(palette);
    outer->setContentsMargins(0, 5, 0, 5);
    outer->setSpacing(4);
    StageListPaletteFrame frame;
    frame.listArea = new QWidget(palette);
    frame.listArea->setObjectName("widget");
    frame.listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frame.listLayout = new QVBoxLayout(frame.listArea);
    frame.listLayout->setContentsMargins(0, 0, 0, 0);
    frame.listLayout->setSpacing(0);
    outer->addWidget(frame.listArea);
    frame.toolBar = new QWidget(palette);
    frame.toolBar->setObjectName("toolBarWidget");
    frame.toolBarLayout = new QHBoxLayout(frame.toolBar);
    frame.toolBarLayout->setContentsMargins(0, 0, 0, 0);
    frame.toolBarLayout->setSpacing(0);
    outer->addWidget(frame.toolBar);
    return frame;
}

void setStageToolButtonTips(const std::vector<std::pair<QToolButton*, QString>>& tips) {
    const QString more = moreInfoLink("Colour_Swatches#Quick_Colour_Swatches", "<br><br> ");
    // Each text is replaced as a whole, so a second call does not add the link twice. The buttons
    // are used without a null test and must exist.
    for (const auto& [button, text] : tips) button->setWhatsThis(text + more);
}
