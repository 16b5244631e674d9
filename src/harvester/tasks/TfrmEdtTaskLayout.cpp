// The task editor's controls: one page with the task's name, login address and description, the
// two task types and the panel of the chosen one, and the two buttons.

#include "harvester/tasks/TfrmEdtTask.h"

#include "harvester/tasks/FormParts.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <limits>

namespace orb {

namespace {

// Every text field of the editor is made here and so shares the 255 character limit. QLineEdit
// cuts longer text to that length, also when it is set from code.
QLineEdit* textField(QWidget* owner, const char* name)
{
    QLineEdit* edit = namedLineEdit(QLatin1String(name), owner);
    edit->setMaxLength(255);
    return edit;
}

// Page numbers and counters: whole numbers from 0.
QSpinBox* numberField(QWidget* owner, const char* name)
{
    auto* spin = new QSpinBox(owner);
    spin->setObjectName(QLatin1String(name));
    // QSpinBox allows only 0 to 99 by default and clamps setValue to its range. Without this line
    // a stored 250 would show as 99, and confirming would write 99 back to the row.
    spin->setRange(0, std::numeric_limits<int>::max());
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setMinimumWidth(scaledWidth(110, spin));
    return spin;
}

// "已保存网页数：" stands out in red: lowering it makes the pages be fetched again.
QLabel* savedCaption(QWidget* owner, const char* name)
{
    QLabel* label = captionLabel(QStringLiteral("已保存网页数："), owner);
    label->setObjectName(QLatin1String(name));
    // The label's own palette is copied and changed in one role, so its other colours stay as they
    // were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

// The two rows of page numbers and counters under a panel's addresses, from `row` on.
struct Counters {
    // The captions are UTF-8 literals that addCounters turns into labels. The spin boxes must
    // already exist as children of the panel that is passed along.
    const char* startCaption;
    QSpinBox* start;
    const char* endCaption;
    QSpinBox* end;
    const char* currentCaption;
    QSpinBox* current;
    // A finished label instead of a text, because it carries its own colour and object name.
    QLabel* savedCaption;
    QSpinBox* saved;
};

// Fills two grid rows with four columns each: caption, field, caption, field. With row = 1 the
// fields land in rows 1 and 2 and row 3 takes the spare height; with row = 3 they land in rows 3
// and 4 and row 5 stretches.
void addCounters(QGridLayout* grid, int row, QWidget* panel, const Counters& c)
{
    grid->addWidget(captionLabel(QString::fromUtf8(c.startCaption), panel), row, 0);
    grid->addWidget(c.start, row, 1);
    grid->addWidget(captionLabel(QString::fromUtf8(c.endCaption), panel), row, 2);
    grid->addWidget(c.end, row, 3);
    grid->addWidget(captionLabel(QString::fromUtf8(c.currentCaption), panel), row + 1, 0);
    grid->addWidget(c.current, row + 1, 1);
    grid->addWidget(c.savedCaption, row + 1, 2);
    grid->addWidget(c.saved, row + 1, 3);
    // Without margins the panel's first column starts at the same left edge as the page's, which
    // the shared caption width in buildLayout relies on.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowStretch(row + 2, 1);
    // The two field columns share the spare width equally, while the captions keep their own size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

} // namespace

// Creates the controls and arranges them, but loads no task values; FormShow does that later. The
// constructor calls it before connecting signals, since the control pointers are null until then.
void TfrmEdtTask::buildLayout()
{
    setObjectName(QStringLiteral("frmEdtTask"));
    withoutSystemButtons(this);
    resize(scaledWindowSize({540, 340}, this));
    // Also sets TabSheet1, which is the parent of the controls created next, so this call must
    // stay ahead of them.
    PageControl1 = onePageControl(this, " 常规信息 ", &TabSheet1);

    edtTaskName = textField(TabSheet1, "edtTaskName");
    edtLoginAddr = textField(TabSheet1, "edtLoginAddr");
    edtTaskDesc = textField(TabSheet1, "edtTaskDesc");
    // Both radio buttons need the same parent, because Qt makes them exclusive only among
    // siblings. Neither is checked until FormShow applies the task's type.
    rbNotOrdLst = new QRadioButton(QStringLiteral("非序数格式类型网页"), TabSheet1);
    rbNotOrdLst->setObjectName(QStringLiteral("rbNotOrdLst"));
    rbOrdLst = new QRadioButton(QStringLiteral("序数格式类型网页"), TabSheet1);
    rbOrdLst->setObjectName(QStringLiteral("rbOrdLst"));

    pnlTaskType = new QStackedWidget(TabSheet1);
    pnlTaskType->setObjectName(QStringLiteral("pnlTaskType"));

    // Created without a parent; adding it to pnlTaskType below hands over ownership.
    pnlOrdLst = new QWidget;
    pnlOrdLst->setObjectName(QStringLiteral("pnlOrdLst"));
    edtOrdResAddr = textField(pnlOrdLst, "edtOrdResAddr");
    edtOrdResStart = numberField(pnlOrdLst, "edtOrdResStart");
    edtOrdResEnd = numberField(pnlOrdLst, "edtOrdResEnd");
    edtOrdResCurrent = numberField(pnlOrdLst, "edtOrdResCurrent");
    edtOrdSaveCurrent = numberField(pnlOrdLst, "edtOrdSaveCurrent");
    lblOrdSaveCurrent = savedCaption(pnlOrdLst, "lblOrdSaveCurrent");
    auto* ord = new QGridLayout(pnlOrdLst);
    ord->addWidget(captionLabel(QStringLiteral("提取地址："), pnlOrdLst), 0, 0);
    // The address spans columns 1 to 3, so it is as wide as the two counter fields and the caption
    // between them.
    ord->addWidget(edtOrdResAddr, 0, 1, 1, 3);
    // The values fill Counters by position and must follow the order of its members. Swapping two
    // spin boxes would still compile but would put them under the wrong captions.
    addCounters(ord, 1, pnlOrdLst,
                {"序数起始：", edtOrdResStart, "序数截止：", edtOrdResEnd, "当前序数：",
                 edtOrdResCurrent, lblOrdSaveCurrent, edtOrdSaveCurrent});

    pnlNotOrdLst = new QWidget;
    pnlNotOrdLst->setObjectName(QStringLiteral("pnlNotOrdLst"));
    edtResLstAddr = textField(pnlNotOrdLst, "edtResLstAddr");
    edtLstResAddr = textField(pnlNotOrdLst, "edtLstResAddr");
    edtNextPageAddr = textField(pnlNotOrdLst, "edtNextPageAddr");
    edtLstResStart = numberField(pnlNotOrdLst, "edtLstResStart");
    edtLstResEnd = numberField(pnlNotOrdLst, "edtLstResEnd");
    edtLstResCurrent = numberField(pnlNotOrdLst, "edtLstResCurrent");
    edtLstSaveCurrent = numberField(pnlNotOrdLst, "edtLstSaveCurrent");
    lblLstSaveCurrent = savedCaption(pnlNotOrdLst, "lblLstSaveCurrent");
    auto* lst = new QGridLayout(pnlNotOrdLst);
    lst->addWidget(captionLabel(QStringLiteral("列表地址："), pnlNotOrdLst), 0, 0);
    lst->addWidget(edtResLstAddr, 0, 1, 1, 3);
    lst->addWidget(captionLabel(QStringLiteral("提取地址："), pnlNotOrdLst), 1, 0);
    lst->addWidget(edtLstResAddr, 1, 1, 1, 3);
    lst->addWidget(captionLabel(QStringLiteral("翻页地址："), pnlNotOrdLst), 2, 0);
    lst->addWidget(edtNextPageAddr, 2, 1, 1, 3);
    // Starts at row 3 because this panel has three address rows, 0 to 2, where the numbered panel
    // has one.
    addCounters(lst, 3, pnlNotOrdLst,
                {"页数起始：", edtLstResStart, "页数截止：", edtLstResEnd, "当前页数：",
                 edtLstResCurrent, lblLstSaveCurrent, edtLstSaveCurrent});

    // A stacked widget shows the first page added to it, so the numbered panel is current at
    // first. This agrees with the initial true of numberedShown_; FormShow then selects the page
    // for the task.
    pnlTaskType->addWidget(pnlOrdLst);
    pnlTaskType->addWidget(pnlNotOrdLst);

    // Has no parent yet; the page grid takes ownership in addLayout.
    auto* types = new QHBoxLayout;
    types->addWidget(rbNotOrdLst);
    types->addSpacing(24);
    types->addWidget(rbOrdLst);
    types->addStretch();

    auto* page = new QGridLayout(TabSheet1);
    page->addWidget(captionLabel(QStringLiteral("任务名称："), TabSheet1), 0, 0);
    page->addWidget(edtTaskName, 0, 1);
    page->addWidget(captionLabel(QStringLiteral("登录地址："), TabSheet1), 1, 0);
    page->addWidget(edtLoginAddr, 1, 1);
    page->addWidget(captionLabel(QStringLiteral("任务详细描述："), TabSheet1), 2, 0);
    page->addWidget(edtTaskDesc, 2, 1);
    page->addLayout(types, 3, 0, 1, 2);
    page->addWidget(pnlTaskType, 4, 0, 1, 2);
    // The panel row takes all spare height, so the rows above it stay together at the top.
    page->setRowStretch(4, 1);
    page->setColumnStretch(1, 1);
    // The panels' captions line up with the page's.
    const int captions = fontMetrics().horizontalAdvance(QStringLiteral("任务详细描述：")) + 4;
    // All three grids get the same first column width, measured from one caption in the dialog's
    // font plus 4 pixels. Fields on the page and in both panels therefore begin at the same
    // position.
    for (QGridLayout* grid : {page, ord, lst})
        grid->setColumnMinimumWidth(0, captions);

    btnOK = namedButton(QStringLiteral("btnOK"), QStringLiteral("确定(&O)"), this);
    btnCancel = namedButton(QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), this);
    layOutPageAndButtons(this, PageControl1, btnOK, btnCancel);
}

} // namespace orb
