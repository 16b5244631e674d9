#include "support/ProgramStartTest.h"

#include "platform/ProgramStart.h"

#include <QLocale>
#include <QTest>

namespace orb::test {

void ProgramStartTest::initMain()
{
    prepareProgramStart();
}

void ProgramStartTest::initTestCase()
{
    QVERIFY2(QLocale::system().language() != QLocale::Chinese,
             qPrintable(QLocale::system().name()));
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
}

} // namespace orb::test
