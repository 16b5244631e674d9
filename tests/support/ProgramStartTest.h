#pragma once

#include <QObject>

namespace orb::test {

// The base of a test that starts as both programs do: the platform's start is made before the
// application object (QTEST_MAIN calls initMain() first). Its initTestCase checks that the
// system's locale, which ctest sets, is not Chinese and the program's is, or the test would
// prove nothing.
class ProgramStartTest : public QObject {
    Q_OBJECT

public:
    static void initMain();

private Q_SLOTS:
    void initTestCase();
};

} // namespace orb::test
