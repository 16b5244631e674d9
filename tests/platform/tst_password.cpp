/*
 * Hashes sample passwords and checks the stored strings through verify, which gets nothing but the
 * stored string and the typed text. Fresh hashes must accept their own password and reject near
 * misses, while strings that are not complete hashes must be rejected whatever is typed.
 */
#include "platform/PasswordHash.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_password {

using orb::PasswordHash;

class TestPasswordHash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aHashVerifiesOnlyItsOwnPassword()
    {
        const QString password = QStringLiteral("Secret密码1");
        const QString stored = PasswordHash::hash(password);
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!stored.contains(password));
        QVERIFY(PasswordHash::verify(stored, password));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("secret密码1"))); // case matters
        // A trailing space counts as part of the password, so trimming the input before verifying
        // would fail here.
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("Secret密码1 ")));
        QVERIFY(!PasswordHash::verify(stored, QString()));
    }

    void theSamePasswordHashesDifferentlyEachTime()
    {
        const QString a = PasswordHash::hash(QStringLiteral("abc"));
        const QString b = PasswordHash::hash(QStringLiteral("abc"));
        // Equal passwords give unequal strings, so a login check has to call verify rather than
        // hash again and compare.
        QVERIFY(a != b);
        QVERIFY(PasswordHash::verify(a, QStringLiteral("abc")));
        QVERIFY(PasswordHash::verify(b, QStringLiteral("abc")));
    }

    // The stored string names the limits it was made with: the program's hashes carry the
    // interactive limits (m=65536 KiB, t=2), the fixtures' cheap ones the smallest (m=8 KiB,
    // t=1), and both verify the same way.
    void theCostIsWrittenIntoTheHash()
    {
        const QString program = PasswordHash::hash(QStringLiteral("abc"));
        const QString cheap = PasswordHash::hash(QStringLiteral("abc"), PasswordHash::Cost::Minimum);
        // The commas end the numbers: t=20 would not match "t=2,", nor m=8192 the "$m=8," below.
        QVERIFY2(program.contains(QStringLiteral("$m=65536,t=2,")), qPrintable(program));
        QVERIFY2(cheap.contains(QStringLiteral("$m=8,t=1,")), qPrintable(cheap));
        QVERIFY(PasswordHash::verify(cheap, QStringLiteral("abc")));
        QVERIFY(!PasswordHash::verify(cheap, QStringLiteral("abd")));
    }

    void valuesThatAreNotHashesNeverMatch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // Stored and typed text are equal here, so a fallback to plain comparison would wrongly
        // match.
        QTest::newRow("a plain-text password") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("empty against empty") << QString() << QString();
        // The prefix is right but no cost, salt or digest follows, so recognising "$argon2id$"
        // alone is not enough.
        QTest::newRow("a broken hash") << QStringLiteral("$argon2id$v=19$broken")
                                       << QStringLiteral("broken");
    }
    void valuesThatAreNotHashesNeverMatch()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QVERIFY(!PasswordHash::verify(stored, typed));
    }
};

ORB_GUILESS_TEST(TestPasswordHash)
} // namespace tst_password
#include "tst_password.moc"
