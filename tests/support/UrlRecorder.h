// Takes the place of the desktop's browser in a test: installed with
// QDesktopServices::setUrlHandler, it keeps every address opened.
#pragma once
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList urls;
public slots:
    void open(const QUrl& url);
};
