#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using orb::MessageBox;

class TestErrorReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a handler's one catch shows for each kind of failure.
    void showsWhatTheUserCanRead_data()
    {
        QTest::addColumn<std::function<void()>>("fail");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("database")
            << std::function<void()>([] { throw orb::DbError(QStringLiteral("database is locked")); })
            << QStringLiteral("database is locked") << int(MessageBox::Icon::Critical);
        QTest::newRow("refusal")
            << std::function<void()>([] { throw orb::UserRefusal(QStringLiteral("资料还没有输入完整。")); })
            << QStringLiteral("资料还没有输入完整。") << int(MessageBox::Icon::Warning);
        QTest::newRow("informing refusal")
            << std::function<void()>([] {
                   throw orb::UserRefusal(QStringLiteral("原‹销售代表>为空,不能变更。"),
                                          orb::UserRefusal::Tone::Information);
               })
            << QStringLiteral("原‹销售代表>为空,不能变更。") << int(MessageBox::Icon::Information);
        QTest::newRow("program fault")
            << std::function<void()>([] { throw std::invalid_argument("not a powerwords column"); })
            << orb::unexpectedFailureMessage() << int(MessageBox::Icon::Critical);
        QTest::newRow("anything else")
            << std::function<void()>([] { throw std::runtime_error("bad_alloc somewhere"); })
            << orb::unexpectedFailureMessage() << int(MessageBox::Icon::Critical);
    }
    void showsWhatTheUserCanRead()
    {
        QFETCH(std::function<void()>, fail);
        QFETCH(QString, text);
        QFETCH(int, icon);
        orb::test::TestEnvironment env;
        if (text == orb::unexpectedFailureMessage())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unexpected failure")));
        try {
            fail();
        } catch (const std::exception& e) {
            orb::reportError(nullptr, e);
        }
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, text);
        QCOMPARE(int(MessageBox::shown().first().icon), icon);
    }
};

QTEST_MAIN(TestErrorReport)
#include "tst_error_report.moc"
