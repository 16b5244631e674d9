/*
 * Creates the widgets of the curve page and stores them in the members that the constructor then
 * connects, so it has to run once, before any of them is used. The left side holds the rule editor
 * with its buttons, the right side the grid of curves. Two small lambdas build the editor rows,
 * and the order of their calls is the order on screen.
 */
#include "exchange/settings/CurvePage.h"

#include "exchange/settings/SettingsListModels.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

void CurvePage::buildLayout()
{
    auto* editor = new QGroupBox(QStringLiteral("跟踪曲线规则"), this);
    editor->setObjectName(QStringLiteral("GroupBox_curveRule"));
    auto* grid = new QGridLayout(editor);
    // Day counts are whole numbers 0–9999, or nothing.
    auto* days = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this);
    // Makes an editable box, stores it in the member passed by reference and returns it, so that
    // it can be created inside the call to line. All six boxes share one validator, which belongs
    // to the page. NoInsert keeps typed numbers out of the drop-down list when Enter is pressed.
    auto dayBox = [&](QComboBox*& member, const char* name) {
        member = namedComboBox(QString::fromLatin1(name), editor, true);
        member->setValidator(days);
        member->setInsertPolicy(QComboBox::NoInsert);
        return member;
    };
    int row = 0;
    // Each call fills the grid row numbered `row` and moves it on by one, so a new field needs no
    // row number of its own. A null unit leaves the third column empty.
    auto line = [&](const char* caption, QWidget* field, const char* unit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), editor), row, 0);
        grid->addWidget(field, row, 1);
        if (unit)
            grid->addWidget(new QLabel(QString::fromUtf8(unit), editor), row, 2);
        ++row;
    };
    Edit_title = namedLineEdit(QStringLiteral("Edit_title"), editor);
    line("曲线标题：", Edit_title, nullptr);
    line("第2 次联系：自上次加上", dayBox(ComboBox_times2, "ComboBox_times2"), "天");
    line("第3 次联系：自上次加上", dayBox(ComboBox_times3, "ComboBox_times3"), "天");
    line("第4 次联系：自上次加上", dayBox(ComboBox_times4, "ComboBox_times4"), "天");
    line("第5 次联系：自上次加上", dayBox(ComboBox_times5, "ComboBox_times5"), "天");
    line("以后每次联系：   自上次加上", dayBox(ComboBox_later, "ComboBox_later"), "天");
    line("自动暂停跟踪： 联系期间大于", dayBox(ComboBox_stop, "ComboBox_stop"), "天");
    Edit_remarks = namedLineEdit(QStringLiteral("Edit_remarks"), editor);
    line("备注：", Edit_remarks, nullptr);
    // After eight calls row is 8, the first one below the fields. It takes the spare height, so
    // the fields keep close together.
    grid->setRowStretch(row, 1);

    auto* buttons = new QHBoxLayout;
    SpeedButton140 = namedToolButton(QStringLiteral("SpeedButton140"), QStringLiteral("添加"), this);
    SpeedButton120 = namedToolButton(QStringLiteral("SpeedButton120"), QStringLiteral("保存"), this);
    SpeedButton138 = namedToolButton(QStringLiteral("SpeedButton138"), QStringLiteral("删除"), this);
    for (QToolButton* b : {SpeedButton140, SpeedButton120, SpeedButton138})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(editor);
    left->addLayout(buttons);
    left->addStretch(1);

    auto* listBox = new QGroupBox(QStringLiteral("曲线列表"), this);
    listBox->setObjectName(QStringLiteral("GroupBox_curveList"));
    DBGridEh20 = named(new DataGrid(listBox), "DBGridEh20");
    auto column = [](const char* field, const char* title, int width) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    GridColumn number = column("curveID", "序号", 40);
    number.rowNumber = true;
    number.alignment = Qt::AlignCenter;
    // The position matters as well as the field: the constructor puts its digits-only editor on
    // columns 2 to 7, which are times2 to stop here.
    DBGridEh20->setColumns({number, column("title", "标题", 100), column("times2", "第2次间隔", 70),
                            column("times3", "第3次间隔", 70), column("times4", "第4次间隔", 70),
                            column("times5", "第5次间隔", 70), column("later", "以后间隔天数", 85),
                            column("stop", "超天数暂停", 75), column("remarks", "备注", 150),
                            column("xsdb", "销售代表", 80)});
    // The number and the title stay in view while the day columns scroll sideways.
    DBGridEh20->setFrozenColumns(2);
    DBGridEh20->setSelectionMode(QAbstractItemView::SingleSelection);
    const auto typing = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                      | QAbstractItemView::AnyKeyPressed;
    DBGridEh20->setEditTriggers(typing);
    // The frozen columns are shown by a view with edit triggers of its own. The title is one of
    // them, so without this line it would not follow the same editing gestures as the rest.
    DBGridEh20->frozenView()->setEditTriggers(typing);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(DBGridEh20);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // The stretch factor gives extra width to the list, while the editor keeps its natural size.
    layout->addWidget(listBox, 1);
}

} // namespace orb
