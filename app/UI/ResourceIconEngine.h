#pragma once
#include "IconTheme.h"
#include <QIconEngine>
#include <vector>

// Draws an icon from its SVG (or PNG) files at the size asked, times the
// screen's pixel ratio, so it is sharp at any size and density; the file of
// the nearest design size is drawn.
class ResourceIconEngine : public QIconEngine {
public:
    explicit ResourceIconEngine(std::vector<IconThemeFile> files, QString key = {});

    // The picture of the file nearest `designSize`, drawn into `pixels`,
    // centred and with its aspect kept; transparent when nothing loads.
    static QImage render(const std::vector<IconThemeFile>& files, int designSize, QSize pixels);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;
    bool isNull() override;

private:
    QPixmap drawn(QSize pixels, int designSize, QIcon::Mode mode) const;

    std::vector<IconThemeFile> m_files;
    QString m_key;
};
