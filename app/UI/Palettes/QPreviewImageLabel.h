#pragma once
#include <QLabel>
#include <QPoint>
#include <memory>
#include <string>

struct AssetEntry;

// The information panel's preview picture; dragging it drags the asset.
class QPreviewImageLabel : public QLabel {
    Q_OBJECT
public:
    QPreviewImageLabel(QWidget* parent, QObject* dragSource);
    // Keeps the asset and shows its preview picture; takes no lock (the
    // caller holds the entry's).
    void setAsset(std::shared_ptr<AssetEntry> entry, const std::string& path);
    const std::shared_ptr<AssetEntry>& entry() const { return m_entry; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QObject* m_dragSource;
    bool m_pressed = false;
    QPoint m_pressPosition;
    std::shared_ptr<AssetEntry> m_entry;
    std::string m_path;
};
