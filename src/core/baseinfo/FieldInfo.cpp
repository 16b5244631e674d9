/*
 * Defines the user-defined fields and moves their captions and value lists between memory and the
 * database. A field is named by its group's prefix and a number, such as c1, and that name serves
 * as a column of fieldinfo, a key of UserCaptions and a fieldname value in fielditem. The group
 * table is the source of these names: column lists, tags and caption statements are derived from
 * it. Captions are read from and written to a single fieldinfo row, the one with the lowest id.
 */
#include "core/baseinfo/FieldInfo.h"

#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

const QList<CaptionGroup>& captionGroups()
{
    // A prefix has to stay one letter, as valueListTag splits the name after the first character,
    // and a size has to stay below 100, as a tag keeps the number in its last two digits. A larger
    // size also needs the matching columns in fieldinfo.
    static const QList<CaptionGroup> groups = {
        {1, QStringLiteral("c"), 10, QStringLiteral("客户信息"),
         QStringLiteral("客户信息自定义字段名与选项设置"),
         QStringLiteral("customer")},
        {2, QStringLiteral("m"), 12, QStringLiteral("客户线索"),
         QStringLiteral("客户线索自定义字段名与选项设置"),
         QStringLiteral("material")},
        {3, QStringLiteral("s"), 10, QStringLiteral("商机信息"),
         QStringLiteral("商机信息自定义字段名与选项设置"),
         QStringLiteral("opportunity")},
        {4, QStringLiteral("d"), 15, QStringLiteral("订单信息"),
         QStringLiteral("订单信息自定义字段名与选项设置"),
         QStringLiteral("orders")},
        {5, QStringLiteral("z"), 3, QStringLiteral("资源库"),
         QStringLiteral("资源库自定义字段名与选项设置"),
         QStringLiteral("source")},
        {6, QStringLiteral("p"), 3, QStringLiteral("销售信息"),
         QStringLiteral("销售信息自定义字段名与选项设置"),
         QStringLiteral("productinfo")},
    };
    return groups;
}

const CaptionGroup* findCaptionGroup(const QString& prefix)
{
    // The pointer aims into the static list, so it stays valid and the caller must not delete it.
    for (const CaptionGroup& group : captionGroups()) {
        if (group.prefix == prefix)
            return &group;
    }
    return nullptr;
}

QStringList captionColumnsOf(const QString& prefix)
{
    QStringList columns;
    if (const CaptionGroup* group = findCaptionGroup(prefix)) {
        // Prefix z gives z1, z2 and z3; an unknown prefix gives an empty list.
        for (int i = 1; i <= group->size; ++i)
            columns.append(group->prefix + QString::number(i));
    }
    return columns;
}

QStringList captionColumnsOfTable(const QString& table)
{
    QStringList columns;
    for (const CaptionGroup& group : captionGroups()) {
        if (group.table == table)
            columns += captionColumnsOf(group.prefix);
    }
    return columns;
}

const QStringList& captionColumns()
{
    // Built once, in group order: 53 names from c1 to p3.
    static const QStringList columns = [] {
        QStringList all;
        for (const CaptionGroup& group : captionGroups())
            all += captionColumnsOf(group.prefix);
        return all;
    }();
    return columns;
}

int valueListTag(const QString& column)
{
    if (column.size() < 2)
        return 0;
    const CaptionGroup* group = findCaptionGroup(column.left(1));
    bool ok = false;
    const int number = column.mid(1).toInt(&ok);
    // "c01" or "c+1" would parse as a number too; only the exact spelling is a column.
    if (!group || !ok || number < 1 || number > group->size
        || column.mid(1) != QString::number(number))
        return 0;
    // For d15 this is 100 * 4 + 15 = 415. The smallest tag is 101, so 0 is free to mean "not a
    // column".
    return 100 * group->number + number;
}

QString columnOfTag(int tag)
{
    // Undoes valueListTag: 415 splits into group 4 and number 15, which is d15. Tag 111 gives an
    // empty string, since group 1 ends at c10.
    const int groupNumber = tag / 100;
    const int number = tag % 100;
    for (const CaptionGroup& group : captionGroups()) {
        if (group.number == groupNumber && number >= 1 && number <= group.size)
            return group.prefix + QString::number(number);
    }
    return {};
}

UserCaptions readUserCaptions(Database& db)
{
    const QStringList& columns = captionColumns();
    UserCaptions captions;
    // Each column gets a key first, so the result is complete even when fieldinfo has no row.
    for (const QString& column : columns)
        captions.insert(column, QString());
    QueryRows q = db.query(QStringLiteral("SELECT %1 FROM fieldinfo ORDER BY id")
                               .arg(columns.join(QStringLiteral(", "))));
    if (q.next()) {
        // The names were joined in this same order, so result column i belongs to columns.at(i).
        for (int i = 0; i < columns.size(); ++i)
            captions.insert(columns.at(i), q.value(i).toString().trimmed());
    }
    return captions;
}

void saveUserCaptions(Database& db, const UserCaptions& captions)
{
    const QStringList& columns = captionColumns();
    QVariantList values;
    // A column missing from the captions is saved as an empty text, so callers should pass the
    // full set.
    for (const QString& column : columns)
        values.append(captions.value(column).trimmed());

    Transaction tx(db);
    // Two users saving the first captions at once must not make two rows.
    db.lockTableForWrite(QStringLiteral("fieldinfo"));
    // The same order as in readUserCaptions, so the update hits the row that is read back.
    const QVariant rowId = db.scalar(QStringLiteral("SELECT id FROM fieldinfo ORDER BY id"));
    if (rowId.isNull()) {
        QStringList marks;
        // The loop runs one step further than the columns to add the mark for the id: 54 marks for
        // 53 columns.
        for (qsizetype i = 0; i <= columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        IdAllocator::insertWithNextId(
            db, QStringLiteral("fieldinfo"), QStringLiteral("id"), [&](qint64 id) {
                db.exec(QStringLiteral("INSERT INTO fieldinfo (id, %1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", "))),
                        QVariantList{id} + values);
            });
    } else {
        QStringList assignments;
        for (const QString& column : columns)
            assignments.append(column + QStringLiteral(" = ?"));
        // The id is bound last because its mark stands in the WHERE clause, after the assignments.
        db.exec(QStringLiteral("UPDATE fieldinfo SET %1 WHERE id = ?")
                    .arg(assignments.join(QStringLiteral(", "))),
                values + QVariantList{rowId});
    }
    tx.commit();
}

QString fieldItemRowsSql()
{
    return QStringLiteral("SELECT * FROM fielditem WHERE fieldname = ? ORDER BY id");
}

QStringList fieldValueList(Database& db, const QString& column)
{
    QStringList values;
    QueryRows q = db.query(
        QStringLiteral("SELECT fielditem FROM fielditem WHERE fieldname = ? ORDER BY id"),
        {column});
    // A blank value is kept as an empty entry.
    while (q.next())
        values.append(q.value(0).toString().trimmed());
    return values;
}

} // namespace orb
