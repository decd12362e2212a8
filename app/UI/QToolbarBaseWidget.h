#pragma once
#include <QWidget>

// The base of the workspace toolbars: whether they show their buttons'
// labels and how compact they lay out (0 normal; the workspace sets 1 and
// 2 as the window narrows).
class QToolbarBaseWidget : public QWidget {
    Q_OBJECT
public:
    explicit QToolbarBaseWidget(QWidget* parent = nullptr);
    ~QToolbarBaseWidget() override;

    // Shows or hides the labels widget when a subclass has one.
    void setShowLabels(bool show);
    bool showLabels() const { return m_showLabels; }
    void setCompactLevel(int level) { m_compactLevel = level; }
    int compactLevel() const { return m_compactLevel; }

protected:
    bool m_showLabels = true;
    int m_compactLevel = 0;
    QWidget* m_labelsWidget = nullptr;
    QWidget* m_secondWidget = nullptr;
};
