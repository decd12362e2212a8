/*
 * Carries a Unix signal from its handler into Qt code through a socket pair. The handler writes
 * the signal number as one byte to s_sockets[0]; the notifier watches s_sockets[1], and the event
 * loop then calls readSignal, which emits quitRequested. The sockets are process-wide because a
 * plain C handler gets no object.
 */
#include "QQuitSignalNotifier.h"
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_sockets[2] = {-1, -1};
const int s_signals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: one byte into the socket.
void onSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_sockets[0], &byte, 1);
}

} // namespace

QQuitSignalNotifier::QQuitSignalNotifier(QObject* parent) : QObject(parent) {
    // With a pair already open a second instance stops here: m_notifier stays null, isValid is
    // false and its destructor leaves the first one's sockets alone.
    if (s_sockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_sockets) != 0) return;
    m_notifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, SIGNAL(activated(QSocketDescriptor, QSocketNotifier::Type)), this, SLOT(readSignal()));
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : s_signals) ::sigaction(s, &action, nullptr);
}

QQuitSignalNotifier::~QQuitSignalNotifier() {
    if (!m_notifier) return;
    // Handlers go first, since onSignal must not write to a closed descriptor.
    for (int s : s_signals) std::signal(s, SIG_DFL);
    ::close(s_sockets[0]);
    ::close(s_sockets[1]);
    s_sockets[0] = s_sockets[1] = -1;
}

void QQuitSignalNotifier::readSignal() {
    unsigned char byte = 0;
    if (::read(s_sockets[1], &byte, 1) == 1) emit quitRequested(int(byte));
}
