/*
 * Builds the query behind the sales document list and makes the changes to the productinfo table.
 * The list is only composed, as SQL text with its bound values, and left for the caller to run,
 * while the title look-ups pass straight to SalesDocumentLookup. Add, update and remove share one
 * pattern: open a transaction, lock the table, check, write, commit. A refusal is thrown as
 * UserRefusal before anything is written, so the commit is not reached.
 */
#include "teamwork/scripts/SalesDocService.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "teamwork/scripts/SalesDocumentLookup.h"
#include "teamwork/scripts/SalesScriptTree.h"

#include <QDate>
#include <QSqlQuery>

namespace orb {

namespace {

// Used for the lock and the id allocator. The SQL texts spell the table name out themselves, so
// they have to change along with it.
const QString salesDocTable = QStringLiteral("productinfo");

} // namespace

QString SalesDocService::emptyTitleText() { return QStringLiteral("<标题>不能为空。"); }
QString SalesDocService::duplicateText()
{
    return QStringLiteral("你已输入了这个产品的信息。请重新输入标题名。");
}
QString SalesDocService::notOwnText() { return QStringLiteral("只能修改自己的销售信息。"); }
QString SalesDocService::goneText() { return QStringLiteral("这条销售信息已不存在。"); }

QString SalesDocService::queryColumn(const QString& item, const QString& p1, const QString& p2,
                                     const QString& p3)
{
    const QList<std::pair<QString, QString>> items{
        {QStringLiteral("标题"), QStringLiteral("title")},
        {QStringLiteral("路径"), QStringLiteral("root")},
        {QStringLiteral("创建日期"), QStringLiteral("setdate")},
        {QStringLiteral("说明"), QStringLiteral("remarks")},
        {p1.trimmed(), QStringLiteral("field1")},
        {p2.trimmed(), QStringLiteral("field2")},
        {p3.trimmed(), QStringLiteral("field3")},
    };
    const QString wanted = item.trimmed();
    QString column;
    // The loop runs on after a hit, so a user caption 说明 in p1 sends the search to field1 and not
    // to remarks. The blank test is needed because an unset caption is blank too and would match a
    // blank item.
    for (const auto& [caption, name] : items)
        if (!wanted.isEmpty() && caption == wanted)
            column = name;
    return column;
}

BoundSql SalesDocService::list(SalesDocView view, const QString& rep, const SalesDocFilter& filter)
{
    const Dialect& dialect = db_.dialect();
    const QString me = rep.trimmed();
    BoundSql out{QStringLiteral("SELECT productID, title, sort, root, setdate, powertype, remarks, "
                                "field1, field2, field3, xsdb FROM productinfo WHERE "),
                 {}};
    if (view == SalesDocView::Personal) {
        // The brackets keep the OR together, since the filters below are appended with AND, which
        // binds tighter.
        out.sql += QStringLiteral("(xsdb = ? OR powertype = ?)");
        out.params << me << SalesScriptTree::shared();
    } else {
        const BoundSql scope = GroupScope::ofRep(db_, me).repCondition(QStringLiteral("xsdb"));
        // An empty scope condition means no limit. 1 = 1 then takes its place, so that WHERE has a
        // condition and AND can follow.
        out.sql += scope.sql.isEmpty() ? QStringLiteral("1 = 1")
                                       : QStringLiteral("(%1)").arg(scope.sql);
        out.params << scope.params;
    }
    const auto contains = [&](const QString& column, const QString& value) {
        if (value.trimmed().isEmpty())
            return;
        // Condition and value are added together, which keeps the values in the order of the
        // question marks.
        out.sql += QStringLiteral(" AND ") + dialect.containsCondition(column);
        out.params << Dialect::containsPattern(value.trimmed());
    };
    contains(QStringLiteral("sort"), filter.sort);
    contains(QStringLiteral("powertype"), filter.powertype);
    if (!filter.owner.trimmed().isEmpty()) {
        out.sql += QStringLiteral(" AND xsdb = ?");
        out.params << filter.owner.trimmed();
    }
    if (!filter.text.trimmed().isEmpty()) {
        const UserCaptions captions = readUserCaptions(db_);
        const QString column =
            queryColumn(filter.queryItem, captions.value(QStringLiteral("p1")),
                        captions.value(QStringLiteral("p2")), captions.value(QStringLiteral("p3")));
        if (column == QLatin1String("setdate")) {
            // The date as its yyyy-MM-dd text, the same on both engines.
            out.sql += QStringLiteral(" AND ")
                       + dialect.containsCondition(
                           dialect.datePart(Dialect::DatePart::Date, column));
            // Part of a date is enough: 2024-05 finds each day of that month.
            out.params << Dialect::containsPattern(filter.text.trimmed());
        } else if (!column.isEmpty()) {
            // A caption that names no column adds no condition, so the text is then ignored and
            // the list is not emptied.
            contains(column, filter.text);
        }
    }
    // productID settles the order of equal titles.
    out.sql += QStringLiteral(" ORDER BY title, productID");
    return out;
}

QStringList SalesDocService::types()
{
    // Reads the documents of all reps. Values are made distinct after trimming, so "A" and "A "
    // count as one, and they keep the order of their first document.
    QueryRows rows = db_.query(QStringLiteral("SELECT sort FROM productinfo ORDER BY productID"));
    QStringList out;
    while (rows.next()) {
        const QString sort = rows.value(0).toString().trimmed();
        if (!sort.isEmpty() && !out.contains(sort))
            out << sort;
    }
    return out;
}

QStringList SalesDocService::titles(const QString& type, const QString& rep)
{
    // The arguments change places here. Both are QString, so the compiler would not notice a
    // mix-up.
    return SalesDocumentLookup::titles(db_, rep, type);
}

std::optional<QString> SalesDocService::rootOf(const QString& title, const QString& rep)
{
    return SalesDocumentLookup::root(db_, rep, title);
}

qint64 SalesDocService::add(const SalesDocument& fields, const QString& rep)
{
    const QString me = rep.trimmed();
    const QString title = fields.title.trimmed();
    if (title.isEmpty())
        throw UserRefusal(emptyTitleText());
    Transaction transaction(db_);
    // A second save of the same title waits here until this one has ended.
    db_.lockTableForWrite(salesDocTable);
    // Both sides are trimmed, so a stored title with blanks around it still counts. A private
    // document of another rep does not match, so two reps may each have one with the same title.
    if (db_.query(QStringLiteral("SELECT productID FROM productinfo WHERE TRIM(title) = ? "
                                 "AND (xsdb = ? OR powertype = ?)"),
                  {title, me, SalesScriptTree::shared()})
            .next())
        throw UserRefusal(duplicateText());
    // Taken under the lock and after the duplicate test, so a refused title does not get as far as
    // asking for a number.
    const qint64 id = IdAllocator::next(db_, salesDocTable, QStringLiteral("productID"));
    // The owner is the rep passed in; fields.owner and fields.id are not read.
    db_.exec(QStringLiteral("INSERT INTO productinfo (productID, title, root, setdate, sort, "
                            "remarks, field1, field2, field3, powertype, xsdb) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, title, fields.root.trimmed(),
              fields.setdate.isValid() ? fields.setdate : Clock::today(), fields.sort.trimmed(),
              fields.remarks.trimmed(), fields.field1.trimmed(), fields.field2.trimmed(),
              fields.field3.trimmed(), fields.powertype.trimmed(), me});
    transaction.commit();
    return id;
}

// Must run inside the caller's transaction and after the lock; otherwise the row could be deleted
// or change owner between this test and the write.
void SalesDocService::checkWriter(qint64 id, const SalesDocEditor& editor)
{
    const QVariant owner =
        db_.scalar(QStringLiteral("SELECT xsdb FROM productinfo WHERE productID = ?"), {id});
    if (owner.isNull())
        throw UserRefusal(goneText());
    // Shared documents are read by every rep but written only by their owner or his manager.
    if (!editor.mayChange(db_, owner.toString()))
        throw UserRefusal(notOwnText());
}

void SalesDocService::update(qint64 id, const SalesDocument& fields, const SalesDocEditor& editor)
{
    if (fields.title.trimmed().isEmpty())
        throw UserRefusal(emptyTitleText());
    Transaction transaction(db_);
    db_.lockTableForWrite(salesDocTable);
    checkWriter(id, editor);
    db_.exec(QStringLiteral("UPDATE productinfo SET title = ?, root = ?, sort = ?, remarks = ?, "
                            "field1 = ?, field2 = ?, field3 = ?, powertype = ? "
                            "WHERE productID = ?"),
             {fields.title.trimmed(), fields.root.trimmed(), fields.sort.trimmed(),
              fields.remarks.trimmed(), fields.field1.trimmed(), fields.field2.trimmed(),
              fields.field3.trimmed(), fields.powertype.trimmed(), id});
    // The date has its own statement so that an invalid one leaves the stored date alone. Both
    // updates are committed together.
    if (fields.setdate.isValid())
        db_.exec(QStringLiteral("UPDATE productinfo SET setdate = ? WHERE productID = ?"),
                 {fields.setdate, id});
    transaction.commit();
}

void SalesDocService::remove(qint64 id, const SalesDocEditor& editor)
{
    Transaction transaction(db_);
    db_.lockTableForWrite(salesDocTable);
    checkWriter(id, editor);
    db_.exec(QStringLiteral("DELETE FROM productinfo WHERE productID = ?"), {id});
    transaction.commit();
}

} // namespace orb
