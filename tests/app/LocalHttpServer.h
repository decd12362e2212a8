#pragma once
#include <QByteArray>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <map>
#include <vector>

class QTcpSocket;

// One request as the test server read it.
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray query;
    std::map<QByteArray, QByteArray> headers;
    QByteArray body;
    // The body read as a form (application/x-www-form-urlencoded).
    QUrlQuery form() const { return QUrlQuery(QString::fromLatin1(body)); }
};

// What the test server answers.
struct HttpAnswer {
    enum class Mode {
        Normal,
        // Reads the request and never answers.
        Silent,
        // Announces and sends `hugeBytes` bytes of body.
        Huge,
        // Announces `hugeBytes` bytes, sends `body` and closes.
        Overstated,
    };
    int status = 200;
    QByteArray body;
    Mode mode = Mode::Normal;
    qint64 hugeBytes = 0;
};

// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, run by the
// test's event loop. It records every request and answers through the
// handler (200 with an empty body by default); each answer closes its
// connection.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    QUrl url() const;
    void setHandler(std::function<HttpAnswer(const HttpRequest&)> handler) { m_handler = std::move(handler); }

    const std::vector<HttpRequest>& requests() const { return m_requests; }
    int connections() const { return m_connections; }
    // The first bytes any client sent, read or not (a TLS client's hello).
    const QByteArray& firstBytes() const { return m_firstBytes; }

    // Runs the event loop until `n` requests have arrived or the time is up.
    bool waitForRequests(size_t n, int timeoutMs = 60000);

private:
    void read(QTcpSocket* socket);

    std::function<HttpAnswer(const HttpRequest&)> m_handler;
    std::vector<HttpRequest> m_requests;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    QByteArray m_firstBytes;
    int m_connections = 0;
    // Last, so its sockets go before what their handlers use.
    QTcpServer m_server;
};

// Sockets this process has open, counted from /proc/self/fd.
int openSocketCount();
