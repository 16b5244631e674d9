// Building the controls of the tab 客户分析; the handlers are in CustomerAnalysisTab.cpp.
#include "platform/ui/FontScale.h"
#include "reports/analysis/CustomerAnalysisTab.h"

#include "platform/charts/BarChart.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// A fixed list: its texts are the only values the analysis knows.
QComboBox* fixedList(QComboBox*& member, const char* name, const QStringList& items,
                     QWidget* parent)
{
    // makeNamed sets the member through the reference, which is why the next lines can use it.
    makeNamed(member, name, parent)->addItems(items);
    // The first text is the starting choice; for the date kind and the two states it is 全部, which
    // adds no condition.
    member->setCurrentIndex(0);
    return member;
}

// For captions that never change, so no member keeps them; the parent widget deletes them. The
// text is read as UTF-8, as the captions are Chinese.
QLabel* fixedLabel(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

// Creates every control the header declares, so it has to run before anything else in the tab uses
// one. The controls are children of the tab and are deleted with it.
void CustomerAnalysisTab::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // First line: the kind of analysis, the grouping and the measure, the date range.
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    makeNamed(RadioButton_fx1, "RadioButton_fx1", this)->setText(QStringLiteral("基本分析"));
    // SpeedButton_fxClick runs nothing unless this button is checked. With the other one hidden
    // the user cannot uncheck it, as radio buttons of one parent exclude each other.
    RadioButton_fx1->setChecked(true);
    makeNamed(RadioButton_fx2, "RadioButton_fx2", this)->setText(QStringLiteral("特殊分析"));
    RadioButton_fx2->hide();
    first->addWidget(RadioButton_fx1);
    first->addWidget(RadioButton_fx2);
    first->addSpacing(12);
    first->addWidget(fixedLabel("项：", this));
    // Editable because the date groupings are offered in no list but are understood when typed. No
    // items are added here; installCustomerAnalysis hands the box to the module panel.
    makeNamed(ComboBox_fxitem, "ComboBox_fxitem", this)->setEditable(true);
    // Enter would otherwise add the typed text to the list.
    ComboBox_fxitem->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_fxitem->setMinimumWidth(scaledWidth(100, ComboBox_fxitem));
    // A valid grouping from the start, so an analysis can run before the user picks one. The name
    // box and the grid heading below begin with the same text.
    ComboBox_fxitem->setEditText(QStringLiteral("地区"));
    first->addWidget(ComboBox_fxitem);
    first->addWidget(fixedLabel("-----", this));
    first->addWidget(fixedLabel("数量", this));
    first->addSpacing(12);
    first->addWidget(fixedLabel("时间条件：", this));
    first->addWidget(fixedList(ComboBox_fxdate, "ComboBox_fxdate", analysisDateKindTexts(), this));
    for (QDateEdit* picker : {makeNamed(DateTimePicker67, "DateTimePicker67", this),
                              makeNamed(DateTimePicker68, "DateTimePicker68", this)}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Hidden by hand to match the date kind 全部: the handler that shows and hides the range
        // runs only when the index changes, and it is not connected yet.
        picker->hide();
    }
    makeNamed(Label_fxto, "Label_fxto", this)->setText(QStringLiteral("到"));
    Label_fxto->hide();
    first->addWidget(DateTimePicker67);
    first->addWidget(Label_fxto);
    first->addWidget(DateTimePicker68);
    first->addStretch(1);
    root->addLayout(first);

    // Second line: the states, the pool, the rep and the button.
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    second->addWidget(fixedLabel("交易状态：", this));
    // The filter takes the text of this box and the next one as it stands, not an index.
    second->addWidget(fixedList(ComboBox_fxstep, "ComboBox_fxstep", analysisStepTexts(), this));
    second->addWidget(fixedLabel("跟踪状态：", this));
    second->addWidget(
        fixedList(ComboBox_fxstate, "ComboBox_fxstate", analysisFollowStateTexts(), this));
    second->addWidget(fixedLabel("类型：", this));
    second->addWidget(fixedList(ComboBox_fxpool, "ComboBox_fxpool", analysisPoolTexts(), this));
    second->addSpacing(8);
    second->addWidget(fixedList(ComboBox_fxman, "ComboBox_fxman", analysisRepKindTexts(), this));
    // Left empty it stands for every rep of the scope. The module panel later gets it as a control
    // of the team view.
    makeNamed(ComboBox252, "ComboBox252", this)->setEditable(true);
    ComboBox252->setInsertPolicy(QComboBox::NoInsert);
    ComboBox252->setMinimumWidth(scaledWidth(90, ComboBox252));
    second->addWidget(ComboBox252);
    second->addSpacing(8);
    makeNamed(SpeedButton_fx, "SpeedButton_fx", this)->setText(QStringLiteral("开始分析"));
    SpeedButton_fx->setMinimumWidth(scaledWidth(80, SpeedButton_fx));
    SpeedButton_fx->setCursor(Qt::PointingHandCursor);
    second->addWidget(SpeedButton_fx);
    second->addStretch(1);
    root->addLayout(second);

    // Below: the chart, and beside it the grid with the empty count under it.
    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    makeNamed(DBChart_fx, "DBChart_fx", this)->setBackgroundColour(colourFromBgr(16744448));
    // Only the chart stretches sideways; the grid beside it has a fixed width.
    body->addWidget(DBChart_fx, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    makeNamed(DBGridEh52, "DBGridEh52", this)->setToolTip(QStringLiteral("双击可以查看详情"));
    DBGridEh52->setFixedWidth(scaledWidth(190, DBGridEh52));
    // The grid takes the spare height, which keeps the empty count at the bottom edge.
    right->addWidget(DBGridEh52, 1);
    auto* empty = new QHBoxLayout;
    empty->setSpacing(2);
    empty->addWidget(fixedLabel("另:", this));
    makeNamed(Edit_fxname, "Edit_fxname", this)->setReadOnly(true);
    Edit_fxname->setText(QStringLiteral("地区"));
    Edit_fxname->setFixedWidth(scaledWidth(60, Edit_fxname));
    empty->addWidget(Edit_fxname);
    empty->addWidget(fixedLabel("为空的有:", this));
    // Read-only, as the figure comes from the run; a double click on it reaches the tab through
    // its event filter.
    makeNamed(Edit_fxempty, "Edit_fxempty", this)->setReadOnly(true);
    // Shown until the first run. A double click before then does nothing, because the statistics
    // list is not open.
    Edit_fxempty->setText(QStringLiteral("0"));
    Edit_fxempty->setFixedWidth(scaledWidth(50, Edit_fxempty));
    Edit_fxempty->setToolTip(QStringLiteral("双击可以查看详情"));
    empty->addWidget(Edit_fxempty);
    empty->addStretch(1);
    right->addLayout(empty);
    body->addLayout(right);
    // The stretch goes to the body, so the two filter lines keep their height.
    root->addLayout(body, 1);

    // Gives the grid its headings before any run. It needs both the grid and the name box, so it
    // stands at the end.
    setGridColumns(Edit_fxname->text());
}

} // namespace orb
