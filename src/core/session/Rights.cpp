/*
 * Defines the user rights, records which controls they govern, and works out what a set of granted
 * rights does to the window. The definitions are fixed lists built on first use, while the
 * bindings are a shared table that modules extend under a mutex. planRights touches no widget: it
 * takes the granted rights, the menu rows and a list of bindings and returns an ordered list of
 * changes. That order carries meaning, since finalState lets a later change override an earlier
 * one for the same control. repHasFlag stands apart and reads a single right of a rep from the
 * users table.
 */
#include "core/session/Rights.h"

#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QHash>
#include <QMutex>

#include <stdexcept>

namespace orb {

namespace {

using P = RightPanel;

// The column name comes from the caption's position, counting up from first. Inserting a caption
// in the middle shifts all later captions to other columns, so new ones belong at the end.
void numbered(QList<RightDef>& out, const char* prefix, RightPanel panel,
              std::initializer_list<const char*> captions, int first = 1)
{
    int n = first;
    for (const char* caption : captions)
        out.append({QString::fromLatin1(prefix) + QString::number(n++), QString::fromUtf8(caption),
                    panel});
}

// For columns that don't follow a running number; each pair is the column name, then its caption.
void named(QList<RightDef>& out, RightPanel panel,
           std::initializer_list<std::pair<const char*, const char*>> rights)
{
    for (const auto& [column, caption] : rights)
        out.append({QString::fromLatin1(column), QString::fromUtf8(caption), panel});
}

// The order here is the order of rightDefs and rightColumns. Column names must stay unique,
// because findRight indexes by them and a repeated name would lead to its last entry only.
QList<RightDef> buildRightDefs()
{
    QList<RightDef> r;
    named(r, P::Pipeline, {{"a", "Tessaly管道"}});
    named(r, P::Assistant, {{"b", "销售助理"}});
    named(r, P::Analysis, {{"c", "分析决策"}});
    named(r, P::BaseInfo, {{"d", "基础信息"}});
    named(r, P::Admin, {{"e", "系统管理"}});
    named(r, P::Team, {{"f", "团队管理"}});
    numbered(r, "a", P::Pipeline,
             {"商机销售", "客户跟踪", "线索开发", "原料收集", "资源库", "订单跟踪", "售后服务"});
    numbered(r, "b", P::Assistant, {"销售信息", "销售话术", "自我激励", "我的设置", "产品", "消息"});
    numbered(r, "c", P::Analysis, {"图形分析", "统计报表"});
    numbered(r, "d", P::BaseInfo, {"分类选项", "自定义字段", "显视列设置"});
    numbered(r, "e", P::Admin, {"用户权限", "报表设计", "数据处理"});
    numbered(r, "f", P::Team, {"每日监控", "管道监控", "助理监控", "分析决策", "资源调配", "流程定义"});
    named(r, P::Team,
          {{"newplan", "工作计划"}, {"f2a", "商机销售"}, {"f2b", "客户跟踪"}, {"f2c", "线索开发"},
           {"f2d", "原料收集"}, {"f2e", "资源库"}, {"f2f", "订单跟踪"}, {"f2g", "售后服务"}});
    numbered(r, "aa", P::Pipeline,
             {"开始销售", "添加", "删除", "跟踪平台", "添加", "删除", "导入数据", "数据删重", "保存",
              "生成客户", "收集平台", "删除", "导入数据", "数据删重", "添加", "保存", "浏览", "删除",
              "开始跟踪", "添加", "删除", "释放", "转向", "申请占有", "平台新建订单"});
    numbered(r, "bb", P::Assistant, {"添加", "保存", "删除", "浏览", "添加", "删除", "保存"});
    numbered(r, "cc", P::Analysis,
             {"商机销售估测", "商机销售进程", "销售失败原因", "客户跟踪进程", "客户地区分布",
              "订单地区分布", "客户成交排行", "订单统计报表", "客户统计报表", "商机统计报表"});
    numbered(r, "print", P::Print,
             {"商机列表打印", "客户列表打印", "线索列表打印", "原料列表打印", "订单列表打印",
              "商机平台打印", "客户详情打印", "订单新建打印", "订单跟踪打印", "联系人列表打印"});
    numbered(r, "excel", P::Excel,
             {"商机导出", "客户导出", "线索导出", "原料导出", "订单导出", "联系人导出"});
    numbered(r, "new", P::Team,
             {"参与资源库团队流转", "参与原始资料团队流转", "参与客户团队流转", "参与商机动团队流转",
              "参与订单团队流转"});
    // Continues the "new" series under another panel: starting at 6, the five captions become new6
    // to new10, right after the new1 to new5 above.
    numbered(r, "new", P::OwnFollower,
             {"自定资源库收集人", "自定原始资料开发人", "自定客户跟踪人", "自定商机跟踪人",
              "自定订单跟踪人"},
             6);
    named(r, P::Pipeline, {{"newcust1", "协同客户跟踪"}, {"newcust2", "储备客户"}});
    return r;
}

// Both ends are included, so ("aa", 22, 25) gives aa22, aa23, aa24 and aa25; from greater than to
// gives an empty list.
QStringList range(const char* prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::fromLatin1(prefix) + QString::number(i);
    return out;
}

QStringList letters(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

// The rights that the login's action step sets both ways, and the print and export rights.
const QStringList& actionRights()
{
    // aa9 is left out here and aa22 to aa25 are handled by customerTabRights. planRights makes no
    // change for a binding whose right is in none of its lists, the group right f excepted.
    static const QStringList rights = range("aa", 1, 8) + range("aa", 10, 21) + range("bb", 1, 7)
        + range("cc", 1, 10);
    return rights;
}

const QStringList& printRights()
{
    // Of the print rights, print7 to print9 are not in this list, so planRights does not act on
    // bindings to them.
    static const QStringList rights = range("print", 1, 6) + QStringList{QStringLiteral("print10")}
        + range("excel", 1, 6);
    return rights;
}

const QStringList& customerTabRights()
{
    static const QStringList rights = range("aa", 22, 25);
    return rights;
}

// The rows that the login's rights pass knows before any module adds its own: the rep selector
// of My Office's 销售进度 tab follows the team right.
QList<RightBinding> initialBindings()
{
    // EnabledOnly means that planRights enables the control when the right is granted and
    // otherwise makes no change for it, rather than disabling it.
    return {{QStringLiteral("f"), QStringLiteral("ComboBox147"), Governs::EnabledOnly}};
}

// Guards the table below, which must be reached only while this is held. The mutex is not
// recursive, so code holding it must not call addRightBinding or rightBindings.
QMutex bindingsLock;
QList<RightBinding>& bindingTable()
{
    static QList<RightBinding> table = initialBindings();
    return table;
}

// All three fields count: the same right and control with a different effect is a separate binding
// and is kept beside the first.
bool sameBinding(const RightBinding& a, const RightBinding& b)
{
    return a.right == b.right && a.control == b.control && a.how == b.how;
}

// Fills in just one property, visibility for ShownHidden and the enabled state for every other
// kind, and leaves the rest empty so that finalState keeps what earlier changes set.
ControlChange switched(const QString& control, Governs how, bool on)
{
    ControlChange change{control, {}, {}, {}, {}};
    if (how == Governs::ShownHidden)
        change.visible = on;
    else
        change.enabled = on;
    return change;
}

} // namespace

const QList<RightDef>& rightDefs()
{
    static const QList<RightDef> defs = buildRightDefs();
    return defs;
}

const QStringList& rightColumns()
{
    // Derived from rightDefs, so a new definition shows up here without a second edit.
    static const QStringList columns = [] {
        QStringList out;
        for (const RightDef& def : rightDefs())
            out << def.column;
        return out;
    }();
    return columns;
}

bool isRightColumn(const QString& column)
{
    return findRight(column) != nullptr;
}

const RightDef* findRight(const QString& column)
{
    // Maps each column to its position in rightDefs. That list does not change once built, so the
    // positions hold and the returned pointer stays valid.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> out;
        for (int i = 0; i < rightDefs().size(); ++i)
            out.insert(rightDefs().at(i).column, i);
        return out;
    }();
    const auto found = index.constFind(column);
    return found == index.constEnd() ? nullptr : &rightDefs().at(*found);
}

const QList<RightPanel>& rightPanels()
{
    // Written out by hand, not collected from rightDefs: a new panel has to be added here as well.
    static const QList<RightPanel> panels = {P::Pipeline, P::Assistant, P::Analysis,
                                             P::BaseInfo, P::Admin,     P::Team,
                                             P::Print,    P::Excel,     P::OwnFollower};
    return panels;
}

QString rightPanelTitle(RightPanel panel)
{
    switch (panel) {
    case P::Print: return QStringLiteral("打印权限");
    case P::Excel: return QStringLiteral("EXCEL导出权限");
    case P::OwnFollower: return QStringLiteral("自定跟进人权限");
    // Only the three panels above have a title of their own; the others give an empty string.
    default: return {};
    }
}

const QStringList& newUserRights()
{
    // A list of its own, not derived from rightDefs, so a right added there is not included here
    // by itself. The print, excel and new rights, for example, are absent.
    static const QStringList rights = letters({"a"}) + range("a", 1, 6) + letters({"b"})
        + range("b", 1, 4) + letters({"c", "c1", "c2", "d", "d1", "d2", "e"}) + range("e", 1, 3)
        + letters({"f"}) + range("f", 1, 6) + range("aa", 1, 21) + range("bb", 1, 7)
        + range("cc", 1, 10) + letters({"f2a", "f2b", "f2c", "f2d", "f2e", "f2f"});
    return rights;
}

// --- Bindings ---------------------------------------------------------------------------------

void addRightBinding(const RightBinding& binding)
{
    // The lock spans both the search and the append, so two threads adding the same binding can't
    // both find it missing. Adding one twice is harmless and leaves a single row.
    QMutexLocker lock(&bindingsLock);
    QList<RightBinding>& table = bindingTable();
    for (const RightBinding& row : std::as_const(table)) {
        if (sameBinding(row, binding))
            return;
    }
    table.append(binding);
}

void addRightBindings(const QList<RightBinding>& bindings)
{
    // Each binding takes the lock by itself, so another thread may read the table with only part
    // of the list added.
    for (const RightBinding& binding : bindings)
        addRightBinding(binding);
}

QList<RightBinding> rightBindings()
{
    // Returns a copy, which the caller can walk without the lock; bindings added later don't
    // appear in it.
    QMutexLocker lock(&bindingsLock);
    return bindingTable();
}

// --- The plan ---------------------------------------------------------------------------------

ControlChange RightsPlan::finalState(const QString& control) const
{
    // Replays the changes in order, property by property. If one change shows a control and sets
    // its left edge and a later one only disables it, the result has all three. A control that no
    // change names comes back with nothing set.
    ControlChange out{control, {}, {}, {}, {}};
    for (const ControlChange& change : changes) {
        if (change.control != control)
            continue;
        if (change.visible)
            out.visible = change.visible;
        if (change.enabled)
            out.enabled = change.enabled;
        if (change.left)
            out.left = change.left;
        if (change.top)
            out.top = change.top;
    }
    return out;
}

RightsPlan planRights(const QSet<QString>& granted, const QList<MenuRight>& menu,
                      const QList<RightBinding>& bindings)
{
    RightsPlan plan;
    auto has = [&granted](const QString& right) { return granted.contains(right); };

    // Menu groups and entries, bar by bar in the order the pass takes them. Each granted entry is
    // shown at the next free place of its bar; the others stay hidden as they were built.
    const QString band = QStringLiteral("Panel_menu");
    // The band stands first, so the group buttons, slot pictures and bindings of f precede the
    // changes for the other bars.
    const QStringList bars = {band,
                              QStringLiteral("Panel2"),
                              QStringLiteral("Panel12"),
                              QStringLiteral("Panel_list43"),
                              QStringLiteral("Panel_list47"),
                              QStringLiteral("Panel1"),
                              QStringLiteral("Panel13"),
                              QStringLiteral("Panel14")};
    for (const QString& bar : bars) {
        // Restarts for each bar and advances only on a granted row, which closes the gaps. With a1
        // and a3 granted but not a2, their buttons go to 0 and 72.
        int k = 0;
        for (const MenuRight& row : menu) {
            if (row.container != bar || row.effect == RightEffect::Enabled || !has(row.right))
                continue;
            ControlChange change{row.control, true, {}, {}, {}};
            if (row.effect == RightEffect::ShownStacked)
                change.top = pageListTop(k);
            else if (bar == band)
                change.left = groupButtonLeft(k);
            else
                change.left = subMenuEntryLeft(k);
            plan.changes.append(change);
            ++k;
        }
        if (bar == band) {
            // k is now the number of granted group buttons: three of them show Image_1 to Image_3,
            // whichever groups they are.
            plan.slotPictures = k;
            for (int i = 1; i <= k; ++i)
                plan.changes.append({QStringLiteral("Image_%1").arg(i), true, {}, {}, {}});
            // The right f is in none of the lists walked below, so its bindings are applied here,
            // and only when it is granted.
            for (const RightBinding& b : bindings) {
                if (b.right == QStringLiteral("f") && has(b.right))
                    plan.changes.append(switched(b.control, b.how, true));
            }
        }
    }

    // Everything an action, print or export right governs: the menu table's toolbar rows and the
    // bindings of the modules.
    QList<RightBinding> governed;
    for (const MenuRight& row : menu) {
        if (row.effect == RightEffect::Enabled)
            governed.append({row.right, row.control, Governs::Enabled});
    }
    governed += bindings;

    // Actions: the granted ones enable their controls first, then the clear ones disable theirs,
    // so a control that two rights share stays usable only when both are granted.
    for (const bool pass : {true, false}) {
        for (const QString& right : actionRights()) {
            if (has(right) != pass)
                continue;
            // With aa1 granted and aa2 clear on one shared control, the first pass enables it and
            // the second disables it, so it ends disabled. The test on EnabledOnly keeps a clear
            // right from disabling such a control.
            for (const RightBinding& b : governed) {
                if (b.right == right && (pass || b.how != Governs::EnabledOnly))
                    plan.changes.append(switched(b.control, b.how, pass));
            }
        }
    }
    // Print and export: the clear ones go first, then the granted ones bring theirs back.
    for (const bool pass : {false, true}) {
        // The reverse order gives a shared control to whoever holds either right: with print1
        // clear and print2 granted it is disabled first and ends enabled. Since this runs after
        // the actions, it also wins over them on a common control.
        for (const QString& right : printRights()) {
            if (has(right) != pass)
                continue;
            for (const RightBinding& b : governed) {
                if (b.right == right && (pass || b.how != Governs::EnabledOnly))
                    plan.changes.append(switched(b.control, b.how, pass));
            }
        }
    }
    // The customer console's pool buttons and the platform's order button, one way or the other.
    for (const QString& right : customerTabRights()) {
        // There is a single pass here, so on a control shared by two of these rights the higher
        // number decides, unless it is clear and its binding is EnabledOnly.
        for (const RightBinding& b : governed) {
            if (b.right == right && (has(right) || b.how != Governs::EnabledOnly))
                plan.changes.append(switched(b.control, b.how, has(right)));
        }
    }
    return plan;
}

bool repHasFlag(Database& db, const QString& rep, const QString& right)
{
    // A column name can't be bound as a parameter and is put into the SQL text below, so anything
    // but a known right is refused before a statement runs.
    if (!isRightColumn(right))
        throw std::invalid_argument("not a right: " + right.toStdString());
    // The rep is trimmed and bound as a value. Several users may share one xsdb; the ordering puts
    // the lowest userID first.
    return toBool(db.scalar(
        QStringLiteral("SELECT %1 FROM users WHERE xsdb = ? ORDER BY userID").arg(right),
        {rep.trimmed()}));
}

} // namespace orb
