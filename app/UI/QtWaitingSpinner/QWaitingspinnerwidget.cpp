/*
 * Draws a ring of fading bars and turns it with a timer. start() shows the widget and runs the
 * timer, each timeout moves m_currentCounter on by one bar and requests a repaint, and
 * paintEvent() derives a bar's opacity from its distance behind that counter. Geometry setters
 * resize the widget, while changes of speed or bar count reset the timer's interval.
 */
#include "QWaitingspinnerwidget.h"
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

QWaitingspinnerwidget::QWaitingspinnerwidget(QWidget* parent, bool centerOnParent, bool disableParentWhenSpinning)
    : QWidget(parent), m_centerOnParent(centerOnParent), m_disableParentWhenSpinning(disableParentWhenSpinning) {
    initialize();
}

QWaitingspinnerwidget::QWaitingspinnerwidget(Qt::WindowModality modality, QWidget* parent, bool centerOnParent,
                                             bool disableParentWhenSpinning)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_centerOnParent(centerOnParent),
      m_disableParentWhenSpinning(disableParentWhenSpinning) {
    initialize();
    setWindowModality(modality);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Shared by both constructors. The timer has to exist before updateTimer() sets its interval, and
// the widget stays hidden until start().
void QWaitingspinnerwidget::initialize() {
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &QWaitingspinnerwidget::rotate);
    updateSize();
    updateTimer();
    hide();
}

int QWaitingspinnerwidget::timerInterval(int lines, double revolutionsPerSecond) {
    // No bars or no turning: one step a second keeps the timer harmless.
    if (lines <= 0 || !(revolutionsPerSecond > 0.0)) return 1000;
    // The default 20 bars at about 1.571 turns a second give 1000 / 31.4, cut to 31 ms. The floor
    // of 1 matters because a QTimer with interval 0 fires on every pass of the event loop.
    return std::max(1, int(1000.0 / (lines * revolutionsPerSecond)));
}

double QWaitingspinnerwidget::barAlpha(int distance, int lines, double trailFadePercentage, double minimumTrailOpacity,
                                       double leaderAlpha) {
    if (distance == 0) return leaderAlpha;
    const double minAlpha = minimumTrailOpacity / 100.0;
    // With 20 bars and an 80 percent trail this is ceil(15.2) = 16, so bars 17 to 19 behind get
    // the minimum.
    const int threshold = int(std::ceil((lines - 1) * trailFadePercentage / 100.0));
    if (distance > threshold) return minAlpha;
    // Dividing by threshold + 1 keeps the last fading bar one step short of the minimum.
    const double alpha = leaderAlpha - distance * ((leaderAlpha - minAlpha) / (threshold + 1));
    return std::clamp(alpha, 0.0, 1.0);
}

void QWaitingspinnerwidget::setRoundness(double roundness) { m_roundness = std::clamp(roundness, 0.0, 100.0); }

void QWaitingspinnerwidget::setRevolutionsPerSecond(double revolutions) {
    m_revolutionsPerSecond = revolutions;
    updateTimer();
}

void QWaitingspinnerwidget::setNumberOfLines(int lines) {
    // The painter divides the turn by the bar count.
    m_numberOfLines = std::max(1, lines);
    m_currentCounter = 0;
    updateTimer();
}

void QWaitingspinnerwidget::setLineLength(int length) {
    m_lineLength = length;
    updateSize();
}

void QWaitingspinnerwidget::setLineWidth(int width) {
    m_lineWidth = width;
    updateSize();
}

void QWaitingspinnerwidget::setInnerRadius(int radius) {
    m_innerRadius = radius;
    updateSize();
}

void QWaitingspinnerwidget::updateSize() {
    // The ring's diameter: radius 10 and length 10 give a side of 40.
    const int side = 2 * (m_innerRadius + m_lineLength);
    setFixedSize(side, side);
}

void QWaitingspinnerwidget::updateTimer() {
    m_timer->setInterval(timerInterval(m_numberOfLines, m_revolutionsPerSecond));
}

void QWaitingspinnerwidget::updatePosition() {
    if (parentWidget() && m_centerOnParent)
        move(parentWidget()->width() / 2 - width() / 2, parentWidget()->height() / 2 - height() / 2);
}

void QWaitingspinnerwidget::start() {
    updatePosition();
    m_isSpinning = true;
    show();
    if (parentWidget() && m_disableParentWhenSpinning) parentWidget()->setEnabled(false);
    // A repeated start leaves a turning ring at its present step.
    if (!m_timer->isActive()) {
        m_timer->start();
        m_currentCounter = 0;
    }
}

void QWaitingspinnerwidget::stop() {
    m_isSpinning = false;
    hide();
    if (parentWidget() && m_disableParentWhenSpinning) parentWidget()->setEnabled(true);
    if (m_timer->isActive()) {
        m_timer->stop();
        m_currentCounter = 0;
    }
}

void QWaitingspinnerwidget::rotate() {
    if (++m_currentCounter >= m_numberOfLines) m_currentCounter = 0;
    update();
}

void QWaitingspinnerwidget::paintEvent(QPaintEvent*) {
    // Centring again on each paint lets the spinner follow a parent that was resized while it
    // turns.
    updatePosition();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    if (m_currentCounter >= m_numberOfLines) m_currentCounter = 0;
    const int centre = m_innerRadius + m_lineLength;
    for (int i = 0; i < m_numberOfLines; ++i) {
        painter.save();
        painter.translate(centre, centre);
        // Bar 5 of 20 is turned by 90 degrees, then pushed out along its own axis by the inner
        // radius.
        painter.rotate(double(i * 360) / m_numberOfLines);
        painter.translate(m_innerRadius, 0);
        int distance = m_currentCounter - i;
        // With the counter at 2, bar 18 gives -16, which wraps to 4 steps behind the leader.
        if (distance < 0) distance += m_numberOfLines;
        QColor colour = m_color;
        colour.setAlphaF(
            float(barAlpha(distance, m_numberOfLines, m_trailFadePercentage, m_minimumTrailOpacity, m_color.alphaF())));
        painter.setBrush(colour);
        // Shifting up by half the width centres the bar on its axis.
        painter.drawRoundedRect(QRect(0, -(m_lineWidth / 2), m_lineLength, m_lineWidth), m_roundness, m_roundness,
                                Qt::RelativeSize);
        painter.restore();
    }
}
