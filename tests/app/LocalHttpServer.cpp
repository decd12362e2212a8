/*
 * Answers HTTP requests on the loopback address so that tests can inspect what a client sent and
 * choose what it gets back. Bytes gather in one buffer per socket until a head and its declared
 * body are complete; the request is then stored, the handler picks the answer, and the connection
 * is closed unless the mode is Silent. Work happens in Qt's event loop, so it must be running, as
 * it is inside waitForRequests. A separate helper counts the process's open sockets.
 */
#include "LocalHttpServer.h"
#include <QDir>
#include <QTcpSocket>
#include <QTest>
#include <string_view>
#include <unistd.h>

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port, which url() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_buffers.erase(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() {
    m_server.close();
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) {
        // Cut the signals first, or deleting a connected socket could call the disconnected
        // handler during teardown.
        socket->disconnect();
        delete socket;
    }
}

QUrl LocalHttpServer::url() const { return QUrl(QString("http://127.0.0.1:%1").arg(m_server.serverPort())); }

bool LocalHttpServer::waitForRequests(size_t n, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_requests.size() >= n; }, timeoutMs);
}

void LocalHttpServer::read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (m_firstBytes.isEmpty()) m_firstBytes = buffer.left(16);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype mark = target.indexOf('?');
    request.path = mark < 0 ? target : target.left(mark);
    request.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lower-case keys let the length lookup below work however the client spells the header.
        if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length =
        request.headers.count("content-length") ? request.headers["content-length"].toLongLong() : 0;
    // With the head ending at 100 and a length of 20, this waits for 124 bytes; the next readyRead
    // parses again.
    if (buffer.size() < headEnd + 4 + length) return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    m_requests.push_back(request);

    const HttpAnswer answer = m_handler ? m_handler(request) : HttpAnswer{};
    if (answer.mode == HttpAnswer::Mode::Silent) return;
    // Both modes announce hugeBytes. Huge sends that many, while Overstated sends just the body
    // and closes.
    const bool announced = answer.mode == HttpAnswer::Mode::Huge || answer.mode == HttpAnswer::Mode::Overstated;
    const qint64 size = announced ? answer.hugeBytes : answer.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\nContent-Type: text/plain\r\n" +
                      "Content-Length: " + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (answer.mode == HttpAnswer::Mode::Huge) {
        const QByteArray chunk(64 * 1024, 'x');
        for (qint64 sent = 0; sent < size && socket->state() == QAbstractSocket::ConnectedState; sent += chunk.size())
            socket->write(chunk.left(std::min<qint64>(chunk.size(), size - sent)));
    } else {
        socket->write(answer.body);
    }
    socket->disconnectFromHost();
}

int openSocketCount() {
    int sockets = 0;
    for (const QString& name :
         QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256];
        const QByteArray path = ("/proc/self/fd/" + name).toLatin1();
        // readlink adds no terminator, so the comparison uses the returned length.
        const ssize_t n = ::readlink(path.constData(), target, sizeof(target) - 1);
        if (n > 0 && std::string_view(target, size_t(n)).rfind("socket:", 0) == 0) ++sockets;
    }
    return sockets;
}
