#include "platform/FlatTextList.h"
#include "platform/TrimmedText.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/TextListModel.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringListModel>
#include <QTest>

namespace tst_text_list {

using orb::FlatTextList;
using orb::TextListModel;

namespace {

QList<int> rows(const QModelIndexList& found)
{
    QList<int> out;
    for (const QModelIndex& i : found)
        out.append(i.row());
    return out;
}

QStringList boxItems(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out.append(box.itemText(i));
    return out;
}

// Names as a customer list holds them: equal ones, empty ones, case apart, one with a character
// beyond the basic plane.
const QStringList names = {QString(), QStringLiteral(""), QStringLiteral("Acme"),
                           QStringLiteral("acme"), QStringLiteral("北京华信科技有限公司"),
                           QStringLiteral("北京华信科技有限公司"), QStringLiteral("上海东方贸易"),
                           QString::fromUtf8("\xf0\xa0\x80\x80 公司")};

} // namespace

class TestTextList : public QObject {
    Q_OBJECT
private slots:
    void trimmedUtf8_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("plain") << QByteArray("Acme");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("spaces only") << QByteArray("  \t ");
        QTest::newRow("ascii spaces around") << QByteArray("  北京华信 \r\n");
        QTest::newRow("ideographic spaces") << QByteArray("\xe3\x80\x80上海\xe3\x80\x80");
        QTest::newRow("inner spaces kept") << QByteArray(" 上海 东方 ");
        QTest::newRow("beyond the basic plane") << QByteArray(" \xf0\xa0\x80\x80\xf0\xa0\x80\x81 ");
        QTest::newRow("control characters") << QByteArray("\x01" "A\x1f");
        QTest::newRow("two, three and four bytes") << QByteArray("\xc2\xa9\xe5\x8c\x97\xf4\x8f\xbf\xbf");
        QTest::newRow("noncharacters") << QByteArray("\xef\xbf\xbf\xef\xb7\x90");
        QTest::newRow("broken bytes") << QByteArray("A\xe4\xb8");
        QTest::newRow("a lone follower") << QByteArray(" \x80" "A ");
        QTest::newRow("overlong") << QByteArray("\xc0\x80\xe0\x80\x80\xf0\x80\x80\x80");
        QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80");
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80\xf5\x80");
        QTest::newRow("cut short at the end") << QByteArray("北\xf0\xa0\x80");
    }
    void trimmedUtf8()
    {
        QFETCH(QByteArray, utf8);
        FlatTextList list;
        list.appendTrimmedUtf8("before ");
        list.appendTrimmedUtf8(utf8);
        list.appendTrimmedUtf8(" after");
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0), QStringLiteral("before"));
        QCOMPARE(list.text(1), orb::trimmedText(QString::fromUtf8(utf8)));
        QCOMPARE(list.at(2), QStringLiteral("after"));
    }

    void listOfTexts()
    {
        const FlatTextList list = FlatTextList::of(names);
        QCOMPARE(list.size(), names.size());
        QCOMPARE(list.toStringList(), names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(list.at(i), names.at(i));
        QVERIFY(FlatTextList().isEmpty());
        // A leading byte order mark is a character of the text, as SQLite's own translation
        // kept it (QString::fromUtf8 drops it).
        FlatTextList marked;
        marked.appendTrimmedUtf8("\xef\xbb\xbf" "A");
        QCOMPARE(marked.text(0), QString(QChar(0xFEFF)) + u'A');
        QVERIFY(FlatTextList::of({}).toStringList().isEmpty());
    }

    // The model finds what a list of strings finds, for every kind of match a box asks.
    void matchesAsAStringList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("hits");
        const int exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
        const int fixed = Qt::MatchFixedString;
        QTest::newRow("exact") << QStringLiteral("acme") << exact << 0 << 1;
        QTest::newRow("exact, every") << QStringLiteral("北京华信科技有限公司") << exact << 0 << -1;
        QTest::newRow("exact, from a row on") << QStringLiteral("北京华信科技有限公司") << exact << 5 << -1;
        QTest::newRow("exact, no case") << QStringLiteral("ACME") << int(Qt::MatchExactly) << 0 << -1;
        QTest::newRow("empty") << QString() << exact << 0 << -1;
        QTest::newRow("none") << QStringLiteral("北京") << exact << 0 << -1;
        QTest::newRow("fixed, case apart") << QStringLiteral("ACME") << fixed << 0 << -1;
        QTest::newRow("fixed, case counts") << QStringLiteral("ACME")
                                            << int(Qt::MatchFixedString | Qt::MatchCaseSensitive) << 0 << -1;
        QTest::newRow("starts with") << QStringLiteral("ac") << int(Qt::MatchStartsWith) << 0 << -1;
        QTest::newRow("ends with") << QStringLiteral("公司") << int(Qt::MatchEndsWith) << 0 << 2;
        QTest::newRow("contains") << QStringLiteral("东方") << int(Qt::MatchContains) << 0 << -1;
        QTest::newRow("wraps") << QStringLiteral("acme") << int(Qt::MatchFixedString | Qt::MatchWrap)
                               << 4 << -1;
        QTest::newRow("wildcard, left to the base")
            << QStringLiteral("北京*") << int(Qt::MatchWildcard) << 0 << -1;
    }
    void matchesAsAStringList()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(int, start);
        QFETCH(int, hits);
        QStringListModel strings(names);
        TextListModel texts;
        texts.setTexts(FlatTextList::of(names));
        QCOMPARE(texts.rowCount(), strings.rowCount());
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
            const QList<int> expected = rows(strings.match(strings.index(start), role, text, hits,
                                                           Qt::MatchFlags(flags)));
            QCOMPARE(rows(texts.match(texts.index(start), role, text, hits, Qt::MatchFlags(flags))),
                     expected);
        }
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(texts.data(texts.index(row), Qt::DisplayRole), QVariant(names.at(row)));
        QVERIFY(!texts.data(texts.index(0), Qt::DecorationRole).isValid());
    }

    // An editable box of plain texts: what it shows and finds, and the text it keeps when its
    // items are replaced, as with its items a list of strings.
    void box_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::newRow("a list of strings given") << false;
        QTest::newRow("a flat list given") << true;
    }
    void box()
    {
        QFETCH(bool, flat);
        QComboBox box;
        box.setEditable(true);
        orb::listOfTexts(&box);
        QVERIFY(qobject_cast<TextListModel*>(box.model()));
        const auto replace = [&](const QStringList& items) {
            if (flat)
                orb::replaceComboItems(&box, FlatTextList::of(items));
            else
                orb::replaceComboItems(&box, items);
        };
        box.lineEdit()->setText(QStringLiteral("北京华"));
        replace(names);
        QCOMPARE(boxItems(box), names);
        QCOMPARE(box.currentText(), QStringLiteral("北京华"));
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.findText(QStringLiteral("北京华信科技有限公司")), 4);
        QCOMPARE(box.findText(QStringLiteral("ACME")), -1);
        QCOMPARE(box.findText(QStringLiteral("ACME"), Qt::MatchFixedString), 2);
        orb::setComboText(&box, QStringLiteral("上海东方贸易"));
        QCOMPARE(box.currentText(), QStringLiteral("上海东方贸易"));
        box.setCurrentIndex(box.findText(QStringLiteral("acme")));
        QCOMPARE(box.currentText(), QStringLiteral("acme"));
        replace({QStringLiteral("上海东方贸易")});
        QCOMPARE(boxItems(box), QStringList{QStringLiteral("上海东方贸易")});
        QCOMPARE(box.currentText(), QStringLiteral("acme"));
        replace({});
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.findText(QStringLiteral("acme")), -1);
        QCOMPARE(box.currentText(), QStringLiteral("acme"));
    }

    // Enter in an editable box of plain texts: a text the list holds chooses its item; any other
    // text stays the edit's, with nothing inserted into the list (which takes no rows), whether
    // an item was chosen before or not (that item stays current, as in any editable box).
    void enterInBox_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        QTest::newRow("a new text, no item chosen") << QString() << QStringLiteral("Newco") << -1;
        QTest::newRow("a new text over a chosen item")
            << QStringLiteral("上海东方贸易") << QStringLiteral("Newco") << 6;
        QTest::newRow("a text of the list") << QString() << QStringLiteral("上海东方贸易") << 6;
    }
    void enterInBox()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        QFETCH(int, index);
        QComboBox box;
        box.setEditable(true);
        orb::listOfTexts(&box);
        orb::replaceComboItems(&box, names);
        if (!chosen.isEmpty())
            box.setCurrentIndex(box.findText(chosen));
        box.lineEdit()->setText(typed);
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(boxItems(box), names);
        QCOMPARE(box.currentText(), typed);
        QCOMPARE(box.lineEdit()->text(), typed);
        QCOMPARE(box.currentIndex(), index);
        QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);
    }

    // A box with the usual items takes a flat list as items of its own.
    void usualBox()
    {
        QComboBox box;
        orb::replaceComboItems(&box, FlatTextList::of(names));
        QCOMPARE(boxItems(box), names);
        QVERIFY(!qobject_cast<TextListModel*>(box.model()));
    }
};

ORB_TEST(TestTextList)
} // namespace tst_text_list
#include "tst_text_list.moc"
