// A form's fields bound to the current row of a list: moving from a row with values to a row of
// empty values (NULL numbers, texts and dates, as each engine hands them) empties every field,
// and moving back shows the values again.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FieldMapper.h"
#include "platform/ui/OptionalDateEdit.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tst_field_mapper {

using orb::Database;
using orb::Dataset;
using orb::FieldMapper;
using orb::OptionalDateEdit;
using orb::SqlEngine;
using orb::test::TestDatabase;

namespace {

// What a field shows, whatever its kind.
QString shown(QWidget* field)
{
    // The casts pick the accessor that fits the field's real type, so a test can compare one
    // string whatever the widget is.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        return memo->toPlainText();
    // A null QDate turns into an empty string here, so an empty date field compares equal to
    // QString() just as an empty line edit does.
    if (auto* date = qobject_cast<OptionalDateEdit*>(field))
        return date->date().toString(Qt::ISODate);
    // A kind not handled above yields a text that matches neither a row's value nor the empty
    // string, so the comparison fails instead of passing by accident.
    return QStringLiteral("?");
}

} // namespace

class TestFieldMapper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyValuesEmptyTheFields_data();
    void emptyValuesEmptyTheFields();
};

// Each row pairs one column with one kind of field; the value is the text shown() must return for
// the first record, which is why the date is written in ISO form.
void TestFieldMapper::emptyValuesEmptyTheFields_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("number in a line edit") << "amount" << "line" << "12";
    QTest::newRow("text in a line edit") << "title" << "line" << "上午拜访";
    QTest::newRow("text in a memo") << "title" << "memo" << "上午拜访";
    QTest::newRow("date in a date field") << "setdate" << "date" << "2025-03-15";
}

void TestFieldMapper::emptyValuesEmptyTheFields()
{
    QFETCH(QString, column);
    QFETCH(QString, field);
    QFETCH(QString, value);
    orb::test::TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();
    const bool pg = db.engine() == SqlEngine::PostgreSQL;
    // The date column is a real DATE on PostgreSQL and TEXT otherwise, so the mapper meets a date
    // in the form the engine in use delivers it.
    db.exec(QStringLiteral("CREATE TABLE plan (planID INTEGER PRIMARY KEY, amount INTEGER, "
                           "title TEXT, setdate %1)")
                .arg(pg ? QStringLiteral("DATE") : QStringLiteral("TEXT")));
    db.exec(QStringLiteral("INSERT INTO plan (planID, amount, title, setdate) VALUES (?, ?, ?, ?)"),
            {1, 12, QStringLiteral("上午拜访"), QDate(2025, 3, 15)});
    // Naming just the key leaves amount, title and setdate NULL in the second record.
    db.exec(QStringLiteral("INSERT INTO plan (planID) VALUES (2)"));

    Dataset rows(&db, QStringLiteral("plans"));
    // The order by planID fixes the positions used below: index 0 is the filled record and index 1
    // the one with NULLs.
    rows.open(QStringLiteral("SELECT planID, amount, title, setdate FROM plan ORDER BY planID"));
    QWidget form;
    // The form is the parent of the editor and deletes it; the casts give the branches of the
    // conditional one common type.
    QWidget* editor = field == QLatin1String("line") ? static_cast<QWidget*>(new QLineEdit(&form))
        : field == QLatin1String("memo")             ? static_cast<QWidget*>(new QPlainTextEdit(&form))
                                                     : static_cast<QWidget*>(new OptionalDateEdit(&form));
    FieldMapper mapper;
    mapper.setModel(&rows);
    mapper.addMapping(editor, rows.fieldIndex(column));

    mapper.setCurrentIndex(0);
    QCOMPARE(shown(editor), value);
    // The field holds the first record's value at this point, so an empty result proves that the
    // move cleared it.
    mapper.setCurrentIndex(1);
    QCOMPARE(shown(editor), QString());
    mapper.setCurrentIndex(0);
    QCOMPARE(shown(editor), value);
}

ORB_TEST(TestFieldMapper)
} // namespace tst_field_mapper
#include "tst_field_mapper.moc"
