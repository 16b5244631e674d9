#include "support/ModalDialogs.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace orb::test {

namespace {

// The window a test waits for: the active modal window or the active pop-up.
using Finder = QWidget* (*)();

struct Wait {
    Finder find;
    const char* missing;
    std::function<void(QWidget*)> act;
    QElapsedTimer clock;
    int timeoutMs;
    // The window already up when the wait began (the dialog whose button opens the next): the
    // event loop may turn before the next is shown (a list read beside the window).
    QPointer<QWidget> before;
};

// The modal window a test drives: the progress dialog of long work going on is not one (it goes
// when the work is done).
QWidget* drivenModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("WorkProgressDialog") ? nullptr : modal;
}

void poll(const std::shared_ptr<Wait>& wait)
{
    if (QWidget* window = wait->find(); window && window != wait->before) {
        wait->act(window);
        return;
    }
    if (wait->clock.elapsed() > wait->timeoutMs) {
        QTest::qFail(wait->missing, __FILE__, __LINE__);
        return;
    }
    QTimer::singleShot(10, [wait] { poll(wait); });
}

void whenShown(Finder find, const char* missing, std::function<void(QWidget*)> act, int timeoutMs)
{
    auto wait = std::make_shared<Wait>(Wait{find, missing, std::move(act), {}, timeoutMs, find()});
    wait->clock.start();
    QTimer::singleShot(0, [wait] { poll(wait); });
}

} // namespace

void whenModalShown(std::function<void(QWidget*)> act, int timeoutMs)
{
    whenShown(&drivenModal, "no modal window appeared", std::move(act), timeoutMs);
}

void whenPopupShown(std::function<void(QWidget*)> act, int timeoutMs)
{
    whenShown(&QApplication::activePopupWidget, "no pop-up appeared", std::move(act), timeoutMs);
}

bool opensAModal(const std::function<void()>& click)
{
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget* modal = drivenModal()) {
            opened = true;
            modal->close();
        }
    });
    guard.start(20);
    click();
    // A modal the click left to a queued call or a zero timer opens while the queue drains (the
    // guard closes one that blocks); one opened without blocking is still up afterwards.
    QAbstractEventDispatcher* queue = QCoreApplication::eventDispatcher();
    while (queue->processEvents(QEventLoop::AllEvents)) {
    }
    if (QWidget* modal = drivenModal()) {
        opened = true;
        modal->close();
    }
    return opened;
}

} // namespace orb::test
