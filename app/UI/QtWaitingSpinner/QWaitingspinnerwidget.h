#pragma once
#include <QColor>
#include <QWidget>

class QTimer;

// The busy indicator: a ring of rounded bars, the leading one opaque and
// the ones behind it fading, turning while the program waits. A child
// widget (optionally centred on its parent and disabling it while it
// spins) or a frameless translucent window of its own.
class QWaitingspinnerwidget : public QWidget {
    Q_OBJECT
public:
    explicit QWaitingspinnerwidget(QWidget* parent = nullptr, bool centerOnParent = true,
                                   bool disableParentWhenSpinning = true);
    QWaitingspinnerwidget(Qt::WindowModality modality, QWidget* parent = nullptr, bool centerOnParent = true,
                          bool disableParentWhenSpinning = true);

    void setColor(QColor color) { m_color = color; }
    void setRoundness(double roundness);
    void setMinimumTrailOpacity(double percent) { m_minimumTrailOpacity = percent; }
    void setTrailFadePercentage(double percent) { m_trailFadePercentage = percent; }
    void setRevolutionsPerSecond(double revolutions);
    void setNumberOfLines(int lines);
    void setLineLength(int length);
    void setLineWidth(int width);
    void setInnerRadius(int radius);

    QColor color() const { return m_color; }
    double roundness() const { return m_roundness; }
    double minimumTrailOpacity() const { return m_minimumTrailOpacity; }
    double trailFadePercentage() const { return m_trailFadePercentage; }
    double revolutionsPerSecond() const { return m_revolutionsPerSecond; }
    int numberOfLines() const { return m_numberOfLines; }
    int lineLength() const { return m_lineLength; }
    int lineWidth() const { return m_lineWidth; }
    int innerRadius() const { return m_innerRadius; }
    bool isSpinning() const { return m_isSpinning; }
    int currentCounter() const { return m_currentCounter; }
    QTimer* timer() const { return m_timer; }

    // The rules, apart from the widget.
    // Milliseconds between steps: one revolution is one step per bar.
    static int timerInterval(int lines, double revolutionsPerSecond);
    // The alpha of the bar `distance` steps behind the leader.
    static double barAlpha(int distance, int lines, double trailFadePercentage, double minimumTrailOpacity,
                           double leaderAlpha);

public slots:
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void rotate();

private:
    void initialize();
    void updateSize();
    void updateTimer();
    void updatePosition();

    QColor m_color = Qt::black;
    double m_roundness = 100.0;
    double m_minimumTrailOpacity = 3.141592653589793;
    double m_trailFadePercentage = 80.0;
    double m_revolutionsPerSecond = 1.5707963267948966;
    int m_numberOfLines = 20;
    int m_lineLength = 10;
    int m_lineWidth = 2;
    int m_innerRadius = 10;
    QTimer* m_timer = nullptr;
    bool m_centerOnParent;
    bool m_disableParentWhenSpinning;
    int m_currentCounter = 0;
    bool m_isSpinning = false;
};
