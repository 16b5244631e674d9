#include "support/ModalDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace orb::test {

namespace {

void poll(const std::shared_ptr<std::function<void(QWidget*)>>& act,
          const std::shared_ptr<QElapsedTimer>& clock, int timeoutMs)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        (*act)(modal);
        return;
    }
    if (clock->elapsed() > timeoutMs) {
        QTest::qFail("no modal window appeared", __FILE__, __LINE__);
        return;
    }
    QTimer::singleShot(10, [act, clock, timeoutMs] { poll(act, clock, timeoutMs); });
}

} // namespace

void whenModalShown(std::function<void(QWidget*)> act, int timeoutMs)
{
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(act));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [shared, clock, timeoutMs] { poll(shared, clock, timeoutMs); });
}

bool opensAModal(const std::function<void()>& click)
{
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    guard.start(20);
    click();
    QTest::qWait(60);
    return opened;
}

} // namespace orb::test
