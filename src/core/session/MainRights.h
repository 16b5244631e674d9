#pragma once

#include <QList>
#include <QString>

namespace orb {

// Which control of the main window each menu right governs, and how. The login's rights pass
// walks this table; the controls carry these objectNames.
enum class RightEffect {
    ShownPacked,   // hidden until granted; granted ones packed from the left of their bar
    ShownStacked,  // hidden until granted; granted ones stacked from the top of their list
    Enabled,       // enabled when granted, disabled otherwise
};

struct MenuRight {
    QString right;      // column of users
    QString control;    // objectName in the main window
    QString container;  // objectName of the bar or list it is packed in
    RightEffect effect;
};

// In the order the rights are applied within each bar.
const QList<MenuRight>& menuRights();
const MenuRight* findMenuRight(const QString& right);
// The row of the control a right governs; null for a control no menu right governs.
const MenuRight* findMenuRightOfControl(const QString& control);

// The packing of the menu: the k-th granted entry of a bar (k from 0). Left edges are in pixels
// of the original's 9-point font; the main window scales them with its font.
int groupButtonLeft(int k);   // 161 + 72 k, in the menu band
int subMenuEntryLeft(int k);  // 72 k, in its sub-menu bar
int pageListTop(int k);       // 24 + 24 k, in the 基础信息 and 系统管理 lists

} // namespace orb
