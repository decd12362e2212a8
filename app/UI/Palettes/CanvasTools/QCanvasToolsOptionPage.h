#pragma once
#include <QWidget>
#include <string>

// The base of every canvas tool option page in the canvas tools palette.
// Pages refresh from the shared canvas tool settings and never while they
// are hidden; the palette loads and saves only the current tool's page.
class QCanvasToolsOptionPage : public QWidget {
    Q_OBJECT
public:
    explicit QCanvasToolsOptionPage(QWidget* palette);
    ~QCanvasToolsOptionPage() override;

    virtual void initTooltips() {}
    virtual void updateUI() {}
    virtual void resetUISettings(const std::string& workspace);
    virtual void loadUISettings(const std::string& workspace);
    virtual void saveUISettings(const std::string& workspace);
    // Height the palette reserves for the page when its table gives none.
    virtual int preferredHeight() const { return 110; }
};
