// What a finished service reply gives: its body only when it is whole, as
// long as it announced and within the bound.
#include "ServiceNetwork.h"
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <cstring>

namespace {

// A finished reply holding `body` under the given headers.
class FinishedReply : public QNetworkReply {
public:
    FinishedReply(const QByteArray& body, const QVariant& length, const QByteArray& encoding) : m_body(body) {
        if (length.isValid()) setHeader(QNetworkRequest::ContentLengthHeader, length);
        if (!encoding.isEmpty()) setRawHeader("Content-Encoding", encoding);
        open(QIODevice::ReadOnly);
        setFinished(true);
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_body.size() - m_at + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::min<qint64>(max, m_body.size() - m_at);
        if (n <= 0) return -1;
        std::memcpy(data, m_body.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_at = 0;
};

} // namespace

TEST(ServiceNetwork, ABodyIsTakenOnlyWhenItIsAsLongAsItsReplyAnnounced) {
    const QByteArray text = R"({"result":"Success"})";
    const struct {
        const char* what;
        QVariant announced;
        QByteArray encoding;
        bool taken;
        const char* error;
    } cases[] = {
        {"as announced", qint64(text.size()), "", true, ""},
        {"nothing announced", QVariant(), "", true, ""},
        {"announcing 2 GB", qint64(2) << 30, "", false, "ended after 20 of the 2147483648 bytes it announced"},
        {"announcing one byte more", qint64(text.size() + 1), "", false, "ended after 20 of the 21 bytes"},
        {"announcing fewer", qint64(4), "", false, "ended after 20 of the 4 bytes"},
        {"plain, said so", qint64(text.size()), "identity", true, ""},
        // Qt inflated it: the announced length was the compressed one's.
        {"compressed", qint64(9), "gzip", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FinishedReply reply(text, c.announced, c.encoding);
        QString error;
        const std::optional<QByteArray> body = ServiceNetwork::body(&reply, {}, error);
        ASSERT_EQ(body.has_value(), c.taken) << error.toStdString();
        if (c.taken)
            EXPECT_EQ(*body, text);
        else
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
    }
}
