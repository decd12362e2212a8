#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so
// that the program ends its event loop and shuts down cleanly when the
// session or a terminal asks it to. One instance per process.
class QQuitSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit QQuitSignalNotifier(QObject* parent = nullptr);
    ~QQuitSignalNotifier() override;

    bool isValid() const { return m_notifier != nullptr; }

signals:
    void quitRequested(int signalNumber);

private slots:
    void readSignal();

private:
    QSocketNotifier* m_notifier = nullptr;
};
