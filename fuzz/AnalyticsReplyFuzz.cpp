// Reads arbitrary bytes as the analytics server's answer. Only a JSON
// object whose "result" is "Success" is taken; anything else, however
// broken or deep, is refused without a crash.
#include "QCountlyClient.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!QCountlyClient::acceptedReply(body)) return 0;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject() || doc.object().value("result").toString() != "Success") std::abort();
    return 0;
}
