#include "platform/telephony/DialLine.h"

#include "platform/Settings.h"
#include "platform/telephony/ModemLine.h"

#include <QRegularExpression>

namespace orb {

namespace {

struct FakeState {
    bool on = false;
    QStringList failures;
    QList<QString> dialled;
    int drops = 0;
    FakeDialLine* current = nullptr;
};

FakeState& fake()
{
    static FakeState state;
    return state;
}

} // namespace

DialLine::DialLine(QObject* parent)
    : QObject(parent)
{
}

DialLine::~DialLine() = default;

std::unique_ptr<DialLine> DialLine::fromSettings()
{
    if (fake().on)
        return std::make_unique<FakeDialLine>();
    const auto settings = Settings::open();
    const QString kind = settings->value(QStringLiteral("dial/line"), QStringLiteral("modem"))
                             .toString().trimmed().toLower();
    if (kind == QLatin1String("command")) {
        return std::make_unique<CommandLine>(
            settings->value(QStringLiteral("dial/program")).toString(),
            settings->value(QStringLiteral("dial/arguments"), QStringLiteral("{number}")).toString());
    }
    if (kind == QLatin1String("tel"))
        return std::make_unique<TelLine>();
    ModemLine::Setup setup;
    setup.port = settings->value(QStringLiteral("dial/port")).toString().trimmed();
    setup.speed = settings->value(QStringLiteral("dial/speed"), setup.speed).toInt();
    setup.init = settings->value(QStringLiteral("dial/init"), setup.init).toString().trimmed();
    setup.answerSeconds =
        settings->value(QStringLiteral("dial/answerSeconds"), setup.answerSeconds).toInt();
    return std::make_unique<ModemLine>(setup);
}

void DialLine::dial(const QString& dialString)
{
    // Anchored at the very end: "$" would also match before a final line feed.
    static const QRegularExpression dialable(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9*#,]+")));
    if (dialString.isEmpty() || !dialable.match(dialString).hasMatch()) {
        emit failed(QStringLiteral("拨号串只能含数字、*、# 和逗号：%1").arg(dialString));
        return;
    }
    if (dialString.size() > maxDialLength()) {
        emit failed(QStringLiteral("拨号串太长（最多 %1 位）：%2").arg(maxDialLength()).arg(dialString));
        return;
    }
    start(dialString);
}

void DialLine::setTestMode(bool on)
{
    fake().on = on;
    FakeDialLine::clearRecorded();
}

bool DialLine::testMode()
{
    return fake().on;
}

// --- The test line ------------------------------------------------------------------------------

FakeDialLine::FakeDialLine()
{
    fake().current = this;
}

FakeDialLine::~FakeDialLine()
{
    if (fake().current == this)
        fake().current = nullptr;
}

void FakeDialLine::start(const QString& dialString)
{
    fake().dialled.append(dialString);
    if (!fake().failures.isEmpty())
        emit failed(fake().failures.takeFirst());
    else
        emit connected();
}

void FakeDialLine::drop()
{
    ++fake().drops;
}

void FakeDialLine::hangUpFarEnd()
{
    emit ended();
}

void FakeDialLine::queueFailure(const QString& reason) { fake().failures.append(reason); }
const QList<QString>& FakeDialLine::dialled() { return fake().dialled; }
int FakeDialLine::drops() { return fake().drops; }
FakeDialLine* FakeDialLine::current() { return fake().current; }

void FakeDialLine::clearRecorded()
{
    fake().failures.clear();
    fake().dialled.clear();
    fake().drops = 0;
}

} // namespace orb
