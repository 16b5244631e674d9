/*
 * Describes the lists offered in drop-downs and reads them from the database. A ListSource is a
 * small value made by one of the factories, and its kind decides which other field counts. Its id
 * serves both as the equality test and as the key under which a loaded list is stored.
 * loginListOrder gives the fixed reading order, and loadList turns one source into its items, by a
 * query of its own or through the helpers for reps, options, regions and search fields.
 */
#include "core/session/ListSources.h"

#include "core/baseinfo/OptionLists.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace orb {

namespace {

const char* distinctSql(DistinctValues which)
{
    // The enum picks a complete literal statement, so no table or column name is put together at
    // run time. The last case leaves the switch for the return below it, which gives every path a
    // statement.
    switch (which) {
    case DistinctValues::OpportunityCity:
        return "SELECT DISTINCT city FROM opportunity ORDER BY city";
    case DistinctValues::ProductName:
        return "SELECT DISTINCT productname FROM product ORDER BY productname";
    case DistinctValues::SourceArea:
        return "SELECT DISTINCT area FROM source ORDER BY area";
    case DistinctValues::OrdersCity:
        return "SELECT DISTINCT city FROM orders ORDER BY city";
    case DistinctValues::ProductInfoSort:
        break;
    }
    return "SELECT DISTINCT sort FROM productinfo ORDER BY sort";
}

QStringList column(QueryRows rows)
{
    // Takes the first column of each row. NULL or blank values become empty items and stay in the
    // list.
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString().trimmed();
    return out;
}

} // namespace

// --- Sources ----------------------------------------------------------------------------------

ListSource ListSource::reps()
{
    // The default member values already describe the rep list, since kind starts as Reps.
    return {};
}

ListSource ListSource::options(const QString& category)
{
    ListSource s;
    s.kind = Kind::Options;
    s.key = category;
    return s;
}

ListSource ListSource::regions()
{
    ListSource s;
    s.kind = Kind::Regions;
    return s;
}

ListSource ListSource::distinctValues(DistinctValues which)
{
    ListSource s;
    s.kind = Kind::Distinct;
    s.distinct = which;
    return s;
}

ListSource ListSource::curveTitles()
{
    ListSource s;
    s.kind = Kind::CurveTitles;
    return s;
}

ListSource ListSource::contactPhrases()
{
    ListSource s;
    s.kind = Kind::ContactPhrases;
    return s;
}

ListSource ListSource::queryItemList(QueryItemKind kind)
{
    ListSource s;
    s.kind = Kind::QueryItems;
    s.queryItems = kind;
    return s;
}

QString ListSource::id() const
{
    // Only the field that counts for the kind enters the id. SourceArea, the third enumerator, has
    // the value 2 and gives "distinct:2", so reordering the enumerators changes the ids.
    switch (kind) {
    case Kind::Reps: return QStringLiteral("reps");
    case Kind::Options: return QStringLiteral("options:") + key;
    case Kind::Regions: return QStringLiteral("regions");
    case Kind::Distinct: return QStringLiteral("distinct:%1").arg(int(distinct));
    case Kind::CurveTitles: return QStringLiteral("curves");
    case Kind::ContactPhrases: return QStringLiteral("phrases");
    case Kind::QueryItems: return QStringLiteral("queryitems:%1").arg(int(queryItems));
    }
    return {};
}

QList<ListSource> loginListOrder()
{
    // The categories are Chinese literals and have to be decoded as UTF-8; fromLatin1 would turn
    // each byte into a character of its own, and the category would match nothing.
    auto opt = [](const char* category) { return ListSource::options(QString::fromUtf8(category)); };
    using D = DistinctValues;
    // The place of 跟踪进程 matters beyond the reading order: loadSession switches to its last stage
    // when it reaches that source, so without it LoginStage::Lists2 would depend on a registered
    // source bringing it in.
    return {
        ListSource::reps(),
        opt("重要程度"),
        opt("销售进程"),
        ListSource::distinctValues(D::OpportunityCity),
        opt("销售结果"),
        opt("商机来源"),
        opt("产品分类"),
        ListSource::distinctValues(D::ProductName),
        opt("跟踪进程"),
        opt("客户分类"),
        opt("客户关系"),
        opt("迟访设定"),
        ListSource::curveTitles(),
        opt("开发状态"),
        opt("开发结果"),
        opt("资源库分类"),
        ListSource::distinctValues(D::SourceArea),
        ListSource::regions(),
        opt("相关行业"),
        ListSource::distinctValues(D::OrdersCity),
        opt("回款状态"),
        opt("跟单进程"),
        ListSource::contactPhrases(),
        opt("联系结果"),
        opt("职务"),
        ListSource::distinctValues(D::ProductInfoSort),
        ListSource::queryItemList(QueryItemKind::Customer),
        ListSource::queryItemList(QueryItemKind::Opportunity),
        ListSource::queryItemList(QueryItemKind::Order),
        ListSource::queryItemList(QueryItemKind::RawData),
        ListSource::queryItemList(QueryItemKind::Feedback),
    };
}

QStringList loadList(Database& db, const ListSource& source, const QString& currentRep,
                     const UserCaptions& captions)
{
    // The trimmed rep is what the group scope and both xsdb conditions use, so blanks around the
    // name do not affect the match.
    const QString rep = currentRep.trimmed();
    switch (source.kind) {
    case ListSource::Kind::Reps:
        return GroupScope::ofRep(db, rep).reps(db);
    case ListSource::Kind::Options:
        return loadOptionList(db, source.key);
    case ListSource::Kind::Regions:
        return loadRegionList(db);
    case ListSource::Kind::Distinct: {
        QStringList values = column(db.query(QString::fromLatin1(distinctSql(source.distinct))));
        values.removeDuplicates(); // values that differ only in blanks around them
        return values;
    }
    case ListSource::Kind::CurveTitles:
        // The fixed title is added in code, so a rep without curves still gets a list of one item.
        return QStringList{QStringLiteral("系统默认")}
            + column(db.query(
                QStringLiteral("SELECT title FROM curve WHERE xsdb = ? ORDER BY curveID"), {rep}));
    case ListSource::Kind::ContactPhrases:
        return column(db.query(
            QStringLiteral("SELECT DISTINCT words FROM ctcwords WHERE xsdb = ? ORDER BY words"),
            {rep}));
    case ListSource::Kind::QueryItems:
        // Needs no query: the items come from the kind and the captions, which therefore have to
        // be read before this is called.
        return queryItemList(source.queryItems, captions);
    }
    return {};
}

} // namespace orb
