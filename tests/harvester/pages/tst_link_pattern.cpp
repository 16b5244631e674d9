// The detail-page pattern: the LIKE answer, without a database.

#include "harvester/pages/LinkPattern.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_link_pattern {

using namespace orb;

// Qt Test calls matches() once for each row that matches_data() adds. The rows pin down that * and
// % stand for any run of characters, even none, that _ stands for exactly one, that other
// characters mean themselves regardless of letter case, and that the pattern must cover the whole
// link.
class TestLinkPattern : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        // The names and types here must agree with the QFETCH lines in matches(), and each row
        // gives its values in this column order.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");

        const QString detail = QStringLiteral("http://qy.example.cn/co/1234.htm");
        QTest::newRow("* at the end") << detail << "http://qy.example.cn/co/*" << true;
        QTest::newRow("* at the end, nothing after it")
            << "http://qy.example.cn/co/" << "http://qy.example.cn/co/*" << true;
        QTest::newRow("* in the middle") << detail << "http://qy.example.cn/*.htm" << true;
        QTest::newRow("* in the middle, other end") << detail << "http://qy.example.cn/*.html" << false;
        QTest::newRow("* twice") << detail << "*qy.example.cn/co/*" << true;
        QTest::newRow("* twice, backtracking") << "http://a/co/x/co/y.htm" << "*/co/*y.htm" << true;
        QTest::newRow("% as *") << detail << "http://qy.example.cn/co/%.htm" << true;
        QTest::newRow("_ one character") << "http://a/p7.htm" << "http://a/p_.htm" << true;
        QTest::newRow("_ not two") << "http://a/p17.htm" << "http://a/p_.htm" << false;
        QTest::newRow("_ not none") << "http://a/p.htm" << "http://a/p_.htm" << false;
        QTest::newRow(". itself") << "http://a/pXhtm" << "http://a/p.htm" << false;
        QTest::newRow("? itself") << "http://a/p?id=1" << "http://a/p?id=*" << true;
        QTest::newRow("? not any character") << "http://a/pXid=1" << "http://a/p?id=*" << false;
        QTest::newRow("[ itself") << "http://a/[1].htm" << "http://a/[1].htm" << true;
        // Read as a character class, [0-9] would accept the 1.
        QTest::newRow("[ not a class") << "http://a/1.htm" << "http://a/[0-9].htm" << false;
        QTest::newRow("quote itself") << "http://a/o'neil.htm" << "http://a/o'neil*" << true;
        QTest::newRow("quote not a double quote")
            << "http://a/o\"neil.htm" << "http://a/o'neil*" << false;
        QTest::newRow("letter case") << "HTTP://QY.Example.CN/CO/1.HTM" << "http://qy.example.cn/co/*.htm"
                                     << true;
        // The * can take "1", but ".htm" must then end the link and "#top" is left over.
        QTest::newRow("a longer link") << "http://a/co/1.htm#top" << "http://a/co/*.htm" << false;
        // The slash before the * is required, unlike the characters after it.
        QTest::newRow("a shorter link") << "http://a/co" << "http://a/co/*" << false;
        QTest::newRow("* alone") << detail << "*" << true;
        QTest::newRow("* alone, empty link") << "" << "*" << true;
        QTest::newRow("empty pattern") << detail << "" << false;
    }

    void matches()
    {
        QFETCH(QString, link);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(linkMatches(link, pattern), matches);
    }
};

ORB_GUILESS_TEST(TestLinkPattern)
} // namespace tst_link_pattern
#include "tst_link_pattern.moc"
