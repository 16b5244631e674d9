/*
 * Holds the fixed table that ties menu rights to main-window controls, and the arithmetic that
 * places the granted ones. The table is built once, on the first call of menuRights, and both
 * lookups scan that same list, so the pointers they return stay valid until the program ends.
 * planRights in Rights.cpp takes such rows, counts the granted ones bar by bar and turns each
 * count into a pixel position with the three functions at the end. The order of rows within a
 * container is therefore the order on screen.
 */
#include "core/session/MainRights.h"

namespace orb {

namespace {

// Row order matters only among rows of the same container: the comment groups can be moved as
// wholes, but swapping a1 and a2 swaps two buttons in Panel1. A new container also needs an entry
// in the bars list of planRights, or its packed and stacked rows are not placed.
QList<MenuRight> buildMenuRights()
{
    const auto packed = RightEffect::ShownPacked;
    const auto stacked = RightEffect::ShownStacked;
    const auto enabled = RightEffect::Enabled;
    // Must stay equal to the band name in planRights, which picks the group-button positions and
    // the slot pictures by comparing with it. The Enabled rows at the end carry the same
    // container, yet take no place in the band, because planRights skips them when packing.
    const QString band = QStringLiteral("Panel_menu");
    return {
        // The six group buttons; each granted one also shows the next slot picture Image_1 … _6.
        {QStringLiteral("a"), QStringLiteral("SpeedButton_1"), band, packed},
        {QStringLiteral("b"), QStringLiteral("SpeedButton_2"), band, packed},
        {QStringLiteral("c"), QStringLiteral("SpeedButton_3"), band, packed},
        {QStringLiteral("d"), QStringLiteral("SpeedButton_4"), band, packed},
        {QStringLiteral("e"), QStringLiteral("SpeedButton_5"), band, packed},
        {QStringLiteral("f"), QStringLiteral("SpeedButton_6"), band, packed},
        // 销售管道
        {QStringLiteral("a1"), QStringLiteral("SpeedButton1"), QStringLiteral("Panel1"), packed},
        {QStringLiteral("a2"), QStringLiteral("SpeedButton_a2"), QStringLiteral("Panel1"), packed},
        {QStringLiteral("a3"), QStringLiteral("SpeedButton3"), QStringLiteral("Panel1"), packed},
        {QStringLiteral("a4"), QStringLiteral("SpeedButton14"), QStringLiteral("Panel1"), packed},
        {QStringLiteral("a5"), QStringLiteral("SpeedButton15"), QStringLiteral("Panel1"), packed},
        {QStringLiteral("a6"), QStringLiteral("SpeedButton21"), QStringLiteral("Panel1"), packed},
        {QStringLiteral("a7"), QStringLiteral("SpeedButton348"), QStringLiteral("Panel1"), packed},
        // 我的助理
        {QStringLiteral("b1"), QStringLiteral("SpeedButton11"), QStringLiteral("Panel2"), packed},
        {QStringLiteral("b2"), QStringLiteral("SpeedButton12"), QStringLiteral("Panel2"), packed},
        {QStringLiteral("b3"), QStringLiteral("SpeedButton13"), QStringLiteral("Panel2"), packed},
        {QStringLiteral("b4"), QStringLiteral("SpeedButton99"), QStringLiteral("Panel2"), packed},
        {QStringLiteral("b5"), QStringLiteral("SpeedButton318"), QStringLiteral("Panel2"), packed},
        {QStringLiteral("b6"), QStringLiteral("SpeedButton359"), QStringLiteral("Panel2"), packed},
        // 分析决策
        {QStringLiteral("c1"), QStringLiteral("SpeedButton207"), QStringLiteral("Panel12"), packed},
        {QStringLiteral("c2"), QStringLiteral("SpeedButton208"), QStringLiteral("Panel12"), packed},
        // 基础信息 and 系统管理 page lists
        {QStringLiteral("d1"), QStringLiteral("SpeedButton_d1"), QStringLiteral("Panel_list43"), stacked},
        {QStringLiteral("d2"), QStringLiteral("SpeedButton_d2"), QStringLiteral("Panel_list43"), stacked},
        {QStringLiteral("d3"), QStringLiteral("SpeedButton_d3"), QStringLiteral("Panel_list43"), stacked},
        {QStringLiteral("e1"), QStringLiteral("SpeedButton203"), QStringLiteral("Panel_list47"), stacked},
        {QStringLiteral("e2"), QStringLiteral("SpeedButton204"), QStringLiteral("Panel_list47"), stacked},
        {QStringLiteral("e3"), QStringLiteral("SpeedButton205"), QStringLiteral("Panel_list47"), stacked},
        // 团队管理
        {QStringLiteral("f1"), QStringLiteral("SpeedButton206"), QStringLiteral("Panel13"), packed},
        {QStringLiteral("f2"), QStringLiteral("SpeedButton107"), QStringLiteral("Panel13"), packed},
        {QStringLiteral("f3"), QStringLiteral("SpeedButton108"), QStringLiteral("Panel13"), packed},
        {QStringLiteral("f4"), QStringLiteral("SpeedButton132"), QStringLiteral("Panel13"), packed},
        {QStringLiteral("f5"), QStringLiteral("SpeedButton133"), QStringLiteral("Panel13"), packed},
        {QStringLiteral("f6"), QStringLiteral("SpeedButton232"), QStringLiteral("Panel13"), packed},
        {QStringLiteral("newplan"), QStringLiteral("SpeedButton38"), QStringLiteral("Panel13"), packed},
        // 管道监控 pop-up
        {QStringLiteral("f2a"), QStringLiteral("SpeedButton134"), QStringLiteral("Panel14"), packed},
        {QStringLiteral("f2b"), QStringLiteral("SpeedButton_f2b"), QStringLiteral("Panel14"), packed},
        {QStringLiteral("f2c"), QStringLiteral("SpeedButton32"), QStringLiteral("Panel14"), packed},
        {QStringLiteral("f2d"), QStringLiteral("SpeedButton211"), QStringLiteral("Panel14"), packed},
        {QStringLiteral("f2e"), QStringLiteral("SpeedButton212"), QStringLiteral("Panel14"), packed},
        {QStringLiteral("f2f"), QStringLiteral("SpeedButton213"), QStringLiteral("Panel14"), packed},
        {QStringLiteral("f2g"), QStringLiteral("SpeedButton349"), QStringLiteral("Panel14"), packed},
        // Toolbar buttons that share a right with their console's 添加
        {QStringLiteral("aa2"), QStringLiteral("SpeedButton245"), QStringLiteral("Panel_menu"), enabled},
        {QStringLiteral("aa5"), QStringLiteral("SpeedButton247"), QStringLiteral("Panel_menu"), enabled},
        {QStringLiteral("aa20"), QStringLiteral("SpeedButton246"), QStringLiteral("Panel_menu"), enabled},
    };
}

} // namespace

const QList<MenuRight>& menuRights()
{
    // Built on first use rather than at program start; the language makes this initialization run
    // once even if two threads arrive together.
    static const QList<MenuRight> rights = buildMenuRights();
    return rights;
}

// Looks a row up by its right, with letter case significant. Each right stands in one row of the
// table, so the first match is the only one; null means the right has no menu row, as with aa1.
const MenuRight* findMenuRight(const QString& right)
{
    for (const MenuRight& row : menuRights()) {
        if (row.right == right)
            return &row;
    }
    return nullptr;
}

// The reverse lookup, by objectName. It also relies on each control standing in one row: a second
// row for the same control would be hidden behind the first.
const MenuRight* findMenuRightOfControl(const QString& control)
{
    for (const MenuRight& row : menuRights()) {
        if (row.control == control)
            return &row;
    }
    return nullptr;
}

// The count k covers granted entries only, so a withheld group leaves no gap. With b and c granted
// but not a, b gets k = 0 and left edge 161, c gets k = 1 and 233.
int groupButtonLeft(int k)
{
    return 161 + 72 * k;
}

// The same step of 72 as in the band but with no offset, so the first granted entry sits at 0 and
// the fourth, k = 3, at 216.
int subMenuEntryLeft(int k)
{
    return 72 * k;
}

// Vertical counterpart for the stacked lists: the first granted entry is at 24 and the third, k =
// 2, at 72.
int pageListTop(int k)
{
    return 24 + 24 * k;
}

} // namespace orb
