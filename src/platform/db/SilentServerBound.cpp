#include "platform/db/SilentServerBound.h"

#include <QTimer>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <poll.h>

namespace orb {

namespace {

// How often the question is looked at: an answer ends the wait for a statement of a second.
constexpr int lookEveryMs = 20;

bool numericAddress(const QByteArray& host)
{
    unsigned char bytes[16];
    return ::inet_pton(AF_INET, host.constData(), bytes) == 1 || ::inet_pton(AF_INET6, host.constData(), bytes) == 1;
}

} // namespace

// A connection's start to the server that nothing waits for: libpq's own start, to a numeric
// address or a socket's folder (no name is looked up), looked at now and then. The server's first
// byte is what is heard, and the question ends there.
class SilentServerBound::Question {
public:
    enum class Heard { NotYet, Yes, Never };

    Question(const ConnectionSettings& settings, const QByteArray& address)
        : connection_(startServerQuestion(settings, address))
    {
    }
    ~Question()
    {
        if (connection_)
            PQfinish(connection_);
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    // Never waits: the start goes on as far as the socket lets it.
    Heard look()
    {
        if (!connection_ || PQstatus(connection_) == CONNECTION_BAD)
            return Heard::Never;
        while (polling_ == PGRES_POLLING_WRITING || polling_ == PGRES_POLLING_READING) {
            const bool reading = polling_ == PGRES_POLLING_READING;
            pollfd entry{PQsocket(connection_), short(reading ? POLLIN : POLLOUT), 0};
            if (::poll(&entry, 1, 0) <= 0)
                return Heard::NotYet;
            if (reading)
                return Heard::Yes;
            polling_ = PQconnectPoll(connection_);
        }
        return polling_ == PGRES_POLLING_OK ? Heard::Yes : Heard::Never;
    }

private:
    PGconn* connection_ = nullptr;
    PostgresPollingStatusType polling_ = PGRES_POLLING_WRITING;
};

SilentServerBound::SilentServerBound(const ConnectionSettings& settings, const QByteArray& address)
    : settings_(settings)
    , address_(address)
{
    if (settings_.engine != SqlEngine::PostgreSQL)
        return;
    const QByteArray host = settings_.host.toUtf8();
    if (address_.isEmpty() && numericAddress(host))
        address_ = host;
    if (address_.isEmpty() && !host.startsWith('/')) {
        bound_.emplace(closingWait);
        return;
    }
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(lookEveryMs);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { look(); });
    timer_->start();
    ask();
}

SilentServerBound::~SilentServerBound() = default;

void SilentServerBound::ask()
{
    question_ = std::make_unique<Question>(settings_, address_);
    asked_.start();
    look();
}

void SilentServerBound::look()
{
    if (question_) {
        switch (question_->look()) {
        case Question::Heard::Yes:
            answered_ = true;
            question_.reset();
            break;
        case Question::Heard::Never:
            silent();
            return;
        case Question::Heard::NotYet:
            if (asked_.elapsed() >= closingWait.count())
                silent();
            return;
        }
    }
    if (asked_.elapsed() >= closingWait.count())
        ask();
}

void SilentServerBound::giveUp()
{
    if (settings_.engine != SqlEngine::PostgreSQL || bound_)
        return;
    silent();
}

void SilentServerBound::silent()
{
    question_.reset();
    timer_->stop();
    bound_.emplace(closingWait);
}

} // namespace orb
