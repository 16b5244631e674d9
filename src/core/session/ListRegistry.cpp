#include "core/ListRegistry.h"

#include "core/OptionLists.h"
#include "core/Session.h"
#include "core/Tmain.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QSet>
#include <QSignalBlocker>

namespace orb {

namespace {

const char* distinctSql(DistinctValues which)
{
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

QStringList column(QSqlQuery rows)
{
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString().trimmed();
    return out;
}

NamedListTarget rep(const char* control, QStringList leading = {}, bool showRep = false)
{
    return {ListSource::reps(), QString::fromLatin1(control), {std::move(leading), showRep}};
}

NamedListTarget option(const ListSource& source, const char* control)
{
    return {source, QString::fromLatin1(control), {}};
}

QList<NamedListTarget> buildNamedTargets()
{
    const QStringList empty{QString()};
    return {
        // Rep filters and rep choosers of every module.
        rep("ComboBox8"), rep("ComboBox102"),                        // resource library
        rep("ComboBox49"), rep("ComboBox64"), rep("ComboBox230", empty), // opportunity console
        rep("ComboBox66"), rep("ComboBox68"), rep("ComboBox67"),
        rep("ComboBox252", empty),                                   // customer console
        rep("ComboBox77"),                                           // motivation
        rep("ComboBox100"),                                          // lead platform
        rep("ComboBox101"),                                          // raw-data console
        rep("ComboBox103"), rep("ComboBox169"), rep("ComboBox264", empty), // order console
        rep("ComboBox104"), rep("ComboBox105"), rep("ComboBox106"), rep("ComboBox107"),
        rep("ComboBox108"), rep("ComboBox109"),                      // charts
        rep("ComboBox110"), rep("ComboBox112"), rep("ComboBox111"), rep("ComboBox113"),
        rep("ComboBox182"), rep("ComboBox178"),                      // statistics reports
        rep("ComboBox114"), rep("ComboBox121"), rep("ComboBox126"), rep("ComboBox116"),
        rep("ComboBox123"), rep("ComboBox128"), rep("ComboBox194"),
        rep("ComboBox185", {QStringLiteral("共享")}), rep("ComboBox187", {QStringLiteral("共享")}),
        rep("ComboBox192"), rep("ComboBox273"),                      // reallocation
        rep("ComboBox133"), rep("ComboBox137"), rep("ComboBox141"), rep("ComboBox151"),
        rep("ComboBox146"),                                          // hand-over rules
        rep("ComboBox142"),                                          // after-sales service
        rep("ComboBox147", {QStringLiteral("团队")}, true),          // My Office
        rep("ComboBox160"),                                          // team monitor
        rep("ComboBox174"),                                          // data processing
        rep("ComboBox197"),                                          // sales information
        rep("ComboBox198"),                                          // sales scripts
        rep("ComboBox227"),                                          // plan monitor
        rep("ComboBox284", {QStringLiteral("所有人")}), rep("ComboBox285"), // messages
        // Option boxes known by name.
        option(ListSource::options(QStringLiteral("跟踪进程")), "ComboBox165"),
        option(ListSource::curveTitles(), "ComboBox29"),
        option(ListSource::contactPhrases(), "ComboBox40"),
        option(ListSource::options(QStringLiteral("联系结果")), "ComboBox41"),
    };
}

} // namespace

// --- Sources ----------------------------------------------------------------------------------

ListSource ListSource::reps()
{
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

const QList<NamedListTarget>& namedListTargets()
{
    static const QList<NamedListTarget> targets = buildNamedTargets();
    return targets;
}

QList<ListSource> loginListOrder()
{
    auto opt = [](const char* category) { return ListSource::options(QString::fromUtf8(category)); };
    using D = DistinctValues;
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
        return QStringList{QStringLiteral("系统默认")}
            + column(db.query(
                QStringLiteral("SELECT title FROM curve WHERE xsdb = ? ORDER BY curveID"), {rep}));
    case ListSource::Kind::ContactPhrases:
        return column(db.query(
            QStringLiteral("SELECT DISTINCT words FROM ctcwords WHERE xsdb = ? ORDER BY words"),
            {rep}));
    case ListSource::Kind::QueryItems:
        return queryItemList(source.queryItems, captions);
    }
    return {};
}

// --- Registry ---------------------------------------------------------------------------------

ListRegistry::ListRegistry(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ListRegistry"));
}

void ListRegistry::add(const ListSource& source, QComboBox* box, const ListTarget& target)
{
    if (!box)
        return;
    for (Entry& entry : entries_) {
        if (entry.box == box && entry.source == source) {
            entry.target = target;
            return;
        }
    }
    entries_.append({source, box, target});
}

QList<ListRegistry::Entry> ListRegistry::entries() const
{
    QList<Entry> out;
    for (const Entry& entry : entries_) {
        if (entry.box)
            out.append(entry);
    }
    return out;
}

QList<ListSource> ListRegistry::sources() const
{
    QList<ListSource> out;
    for (const Entry& entry : entries()) {
        if (!out.contains(entry.source))
            out.append(entry.source);
    }
    return out;
}

void ListRegistry::fillBox(QComboBox* box, const QStringList& items, const ListTarget& target,
                           const QString& currentRep)
{
    // Filled quietly: the boxes' handlers are for the user's choices, not for the login.
    const QSignalBlocker quiet(box);
    const QString before = box->currentText();
    box->clear();
    box->addItems(target.leading);
    box->addItems(items);
    const QString text = target.showCurrentRep ? currentRep.trimmed() : before;
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

void ListRegistry::fill(QWidget* root, const LoadedLists& lists, const QString& currentRep) const
{
    QSet<QComboBox*> done;
    for (const Entry& entry : entries()) {
        const auto list = lists.constFind(entry.source.id());
        if (list == lists.constEnd())
            continue;
        fillBox(entry.box, *list, entry.target, currentRep);
        done.insert(entry.box);
    }
    if (!root)
        return;
    for (const NamedListTarget& named : namedListTargets()) {
        auto* box = root->findChild<QComboBox*>(named.control);
        if (!box || done.contains(box))
            continue;
        const auto list = lists.constFind(named.source.id());
        if (list == lists.constEnd())
            continue;
        fillBox(box, *list, named.target, currentRep);
        done.insert(box);
    }
}

ListRegistry& listRegistry(Tmain& main)
{
    if (auto* registry = main.findChild<ListRegistry*>(QStringLiteral("ListRegistry"),
                                                       Qt::FindDirectChildrenOnly))
        return *registry;
    return *new ListRegistry(&main);
}

} // namespace orb
