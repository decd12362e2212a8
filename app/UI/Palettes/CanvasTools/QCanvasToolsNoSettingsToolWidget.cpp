/*
 * Lays out a page that holds one notice between two stretching spacers, with names, size and
 * spacing supplied by the caller so that several tools can use it.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsNoSettingsToolWidget.h"
#include "QuillCoreStreams.h"
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <ostream>

// The pointer `name` is kept, not copied, so it has to outlive the page, as a string literal does.
// `objectName` serves twice: as the widget's name and as the translation context of the notice.
QCanvasToolsNoSettingsToolWidget::QCanvasToolsNoSettingsToolWidget(QWidget* palette, const char* objectName,
                                                                   const char* name, QSize initialSize, int rowSpacing)
    : QCanvasToolsOptionPage(palette), m_name(name) {
    setObjectName(objectName);
    resize(initialSize);
    setWindowTitle("Form");
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_68 = new QHBoxLayout();
    horizontalLayout_68->setObjectName("horizontalLayout_68");
    // A negative value such as -1 leaves the style's default spacing; 0 really sets none.
    if (rowSpacing >= 0) horizontalLayout_68->setSpacing(rowSpacing);
    horizontalLayout_68->addItem(new QSpacerItem(37, 15, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    // Each page's form translates its notice in the form's own context.
    label_3 = new QLabel(QCoreApplication::translate(objectName, "No Settings."), this);
    label_3->setObjectName("label_3");
    horizontalLayout_68->addWidget(label_3);
    horizontalLayout_68->addItem(new QSpacerItem(20, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_68);
}

void QCanvasToolsNoSettingsToolWidget::initTooltips() {
    if (out) *out << m_name << "::initTooltips" << std::endl;
}
