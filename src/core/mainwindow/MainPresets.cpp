/*
 * Puts the form's controls into their starting state from a list of instructions, each naming a
 * control, a kind of preset and, for some kinds, a text. The list is built once; applying it looks
 * each control up by name below a root widget and carries the presets out in list order. Dates are
 * not stored in the list but worked out from the day passed in, so the same list serves on any
 * day. A name without a control is passed over, which lets the list run on a form that has only
 * some of them.
 */
#include "core/mainwindow/MainPresets.h"
#include "platform/TextList.h"
#include "platform/ui/ChildIndex.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace orb {

namespace {

// The numbers are parts of object names: range(p, 5, 42) sets DateTimePicker5 to the first of the
// month and DateTimePicker42 to the day itself.
void range(QList<ControlPreset>& list, int from, int to)
{
    list.append({QStringLiteral("DateTimePicker%1").arg(from), Preset::FirstOfMonth, {}});
    list.append({QStringLiteral("DateTimePicker%1").arg(to), Preset::Today, {}});
}

void today(QList<ControlPreset>& list, int picker)
{
    list.append({QStringLiteral("DateTimePicker%1").arg(picker), Preset::Today, {}});
}

void set(QList<ControlPreset>& list, const QString& control, Preset preset, const QString& text = {})
{
    list.append({control, preset, text});
}

QList<ControlPreset> buildPresets()
{
    // A control may appear more than once, and later entries act on top of earlier ones. The texts
    // have to match the entries of their boxes exactly.
    QList<ControlPreset> p;
    const QString byCondition = utf8("按条件查询");

    // The rep filters of the consoles, charts and statistics: the login fills them.
    for (int box : {8, 102, 49, 64, 230, 66, 68, 67, 252, 100, 101, 103, 169, 264, 104, 105, 106,
                    107, 108, 109, 110, 111, 112, 113, 178, 182})
        set(p, QStringLiteral("ComboBox%1").arg(box), Preset::Emptied);

    // 客户跟踪总台
    for (auto [from, to] : {std::pair{5, 42}, {6, 43}, {13, 44}, {73, 74}, {75, 76}, {67, 68}})
        range(p, from, to);
    set(p, utf8("CheckBox7"), Preset::Checked);
    set(p, utf8("ComboBox33"), Preset::Text, utf8("最近联系日期"));
    set(p, utf8("ComboBox199"), Preset::Text, utf8("全部"));
    set(p, utf8("PageControl4"), Preset::FirstPage);

    // 商机销售总台
    range(p, 8, 46);
    range(p, 14, 47);
    // These two pickers are also hidden just below; they still receive their dates, so code that
    // reads them finds a full range.
    range(p, 65, 66);
    set(p, utf8("DateTimePicker65"), Preset::Hidden);
    set(p, utf8("DateTimePicker66"), Preset::Hidden);
    set(p, utf8("Label693"), Preset::Hidden);
    set(p, utf8("PageControl13"), Preset::FirstPage);

    // 订单跟踪总台
    range(p, 2, 61);
    range(p, 11, 62);
    range(p, 71, 72);
    set(p, utf8("PageControl19"), Preset::FirstPage);
    set(p, utf8("PageControl18"), Preset::FirstPage);

    // 资源调配
    for (int box : {125, 213, 214, 218})
        set(p, QStringLiteral("ComboBox%1").arg(box), Preset::Text, byCondition);
    for (int box : {12, 13, 14, 15})
        set(p, QStringLiteral("CheckBox%1").arg(box), Preset::Checked);
    for (auto [from, to] : {std::pair{50, 51}, {77, 78}, {52, 53}, {54, 55}, {56, 57}})
        range(p, from, to);
    set(p, utf8("PageControl15"), Preset::FirstPage);
    set(p, utf8("PageControl21"), Preset::FirstPage);

    // 客户线索开发平台
    set(p, utf8("RadioButton28"), Preset::Checked);
    set(p, utf8("CheckBox9"), Preset::Unchecked);
    range(p, 3, 58);

    // 原始资料收集总台
    set(p, utf8("ComboBox22"), Preset::Text, byCondition);
    set(p, utf8("RadioButton30"), Preset::Checked);
    set(p, utf8("CheckBox16"), Preset::Unchecked);
    range(p, 59, 60);

    // 团队工作计划监控
    set(p, utf8("CheckBox6"), Preset::Checked);
    range(p, 63, 64);

    // 消息管理, 售后服务管理
    range(p, 81, 82);
    range(p, 79, 80);

    // 团队工作监控
    set(p, utf8("ComboBox50"), Preset::Text, utf8("单日"));
    // Both pickers get the same day and the second is then hidden, which fits the single-day
    // choice set in the box above.
    today(p, 15);
    today(p, 48);
    set(p, utf8("DateTimePicker48"), Preset::Hidden);
    set(p, utf8("Label467"), Preset::Hidden);
    set(p, utf8("ComboBox160"), Preset::Emptied);
    set(p, utf8("PageControl17"), Preset::FirstPage);

    // My Office, 工作回顾
    set(p, utf8("ComboBox166"), Preset::Text, utf8("单日"));
    today(p, 37);
    today(p, 49);
    set(p, utf8("DateTimePicker49"), Preset::Hidden);
    set(p, utf8("Label600"), Preset::Hidden);
    set(p, utf8("PageControl7"), Preset::FirstPage);

    // 商机销售平台, 资源库管理, 销售信息管理
    for (int picker : {9, 10, 12, 1, 4})
        today(p, picker);

    // 我的设置, customer import
    set(p, utf8("RadioGroup1"), Preset::FirstItem);
    set(p, utf8("RadioGroup2"), Preset::FirstItem);
    today(p, 36);
    set(p, utf8("Panel28"), Preset::Hidden);
    return p;
}

// On a widget that declares no such property, setProperty() returns false and merely attaches a
// dynamic one, so nothing visible changes.
bool setDate(QWidget* widget, const QDate& date)
{
    // Through the property, so that a date field's own setter (the empty-able one) is used.
    return widget->setProperty("date", date);
}

void apply(QWidget* widget, const ControlPreset& preset, const QDate& day)
{
    switch (preset.preset) {
    case Preset::FirstOfMonth:
        setDate(widget, firstOfMonth(day));
        break;
    case Preset::Today:
        setDate(widget, day);
        break;
    case Preset::Checked:
    case Preset::Unchecked: {
        const bool on = preset.preset == Preset::Checked;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setChecked(on);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setChecked(on);
        break;
    }
    case Preset::Text:
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // The search is exact and case-sensitive. A text that is not found is written into an
            // editable box, while a fixed list keeps its current choice; such a box must have its
            // entries before the presets run.
            const int index = box->findText(preset.text);
            if (index >= 0)
                box->setCurrentIndex(index);
            else if (box->isEditable())
                box->setEditText(preset.text);
        }
        break;
    case Preset::FirstPage:
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            tabs->setCurrentIndex(0);
        else if (auto* stack = qobject_cast<QStackedWidget*>(widget))
            stack->setCurrentIndex(0);
        break;
    case Preset::FirstItem:
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // An empty box gets -1, meaning no selection.
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        } else {
            // A widget that is no combo box is taken as a holder of radio buttons: the first one
            // found at any depth is checked, and with none nothing happens.
            const auto choices = widget->findChildren<QRadioButton*>();
            if (!choices.isEmpty())
                choices.first()->setChecked(true);
        }
        break;
    case Preset::Hidden:
        // An explicit hide, so the control stays hidden when its parent is shown later.
        widget->setVisible(false);
        break;
    case Preset::Emptied:
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // Removes the entries as well as the text, so applying the list again after such a box
            // has been filled empties it once more.
            box->clear();
            box->clearEditText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->clear();
        }
        break;
    }
}

} // namespace

const QList<ControlPreset>& formCreatePresets()
{
    static const QList<ControlPreset> presets = buildPresets();
    return presets;
}

// The 17th of March gives the 1st of March; an invalid day gives an invalid date.
QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

int applyPresets(QWidget* root, const QList<ControlPreset>& presets, const QDate& day)
{
    int applied = 0;
    // The names are collected once before the loop, so root must not be null and its controls must
    // already exist.
    const QHash<QString, QWidget*> controls = childrenByName<QWidget>(*root);
    for (const ControlPreset& preset : presets) {
        // The root is not among its own children, so its name is compared apart.
        QWidget* widget = root->objectName() == preset.control ? root
                                                               : controls.value(preset.control);
        if (!widget)
            continue;
        // Holds back the widget's own signals until the end of this pass, so slots connected to
        // them do not run for a preset.
        const QSignalBlocker quiet(widget);
        apply(widget, preset, day);
        // Counts presets, not controls: DateTimePicker65 counts twice, for its date and for being
        // hidden. A preset that has no effect on the kind of widget found counts as well.
        ++applied;
    }
    return applied;
}

} // namespace orb
