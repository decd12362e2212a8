// Reads arbitrary bytes as the update service's reply. An accepted reply
// splits into a key (the first line with its line end) and the rest, which
// together are the whole text; its key names exactly one settings entry
// under "UI/DontShowDialog", so a reply can never silence or change any
// other setting. A reply without a message stores nothing.
#include "Core/QVersionCheck.h"
#include "FuzzSupport.h"
#include <QFile>
#include <QSettings>
#include <unistd.h>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto reply = QVersionCheck::parseReply(body, error);
    if (!reply) {
        check(!error.isEmpty());
        return 0;
    }
    check(reply->key + reply->message == QString::fromUtf8(body));
    const qsizetype lineEnd = reply->key.indexOf(QLatin1Char('\n'));
    check(lineEnd < 0 || lineEnd == reply->key.size() - 1);
    check(lineEnd >= 0 || reply->message.isEmpty());
    // Without a message nothing is shown and nothing stored.
    if (reply->message.isEmpty()) return 0;

    // QSettings caches files by name: a fresh one each time.
    static unsigned counter = 0;
    const QString path = QString("/dev/shm/quill-updatefuzz-%1-%2.ini").arg(::getpid()).arg(counter++);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("UI/DontShowDialog/" + reply->key, true);
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        check(keys.size() == 1);
        check(keys[0].startsWith("UI/DontShowDialog/"));
        check(settings.value("UI/DontShowDialog/" + reply->key).toBool());
    }
    QFile::remove(path);
    return 0;
}
