/*
 * Builds the controls of Toppmodform and stores them in the public members that the dialog's
 * handlers read and write. buildForm stacks the heading row, the tabs beside the selling box, the
 * description and the contact history; buildSummaryPage supplies the first tab and buildSellingBox
 * the group at the right. No opportunity data is read here, so the controls stay blank until
 * FormShow. It runs once, from the constructor, since a second run would append the user-defined
 * fields to their lists again.
 */
#include "opportunities/entry/Toppmodform.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orb {

namespace {

// Object names of the caption and the colon label of one user-defined field. The label numbers
// follow no formula, so they are listed, while the combo names are computed from the index. Entry
// i belongs to column field(i + 1).
struct DetailFieldLabels {
    const char* caption;
    const char* colon;
};
// s1 … s10; their combos are ComboBox85 … ComboBox94.
constexpr DetailFieldLabels detailFieldNames[10] = {
    {"Label146", "Label242"}, {"Label131", "Label457"}, {"Label133", "Label458"},
    {"Label147", "Label459"}, {"Label139", "Label460"}, {"Label135", "Label461"},
    {"Label150", "Label462"}, {"Label149", "Label463"}, {"Label148", "Label464"},
    {"Label151", "Label465"},
};

} // namespace

void Toppmodform::buildForm()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 8);

    auto* top = new QHBoxLayout;
    top->addWidget(headingLabel(QStringLiteral("Label1"), heading(), this));
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("客户："), this));
    Label128 = new QLabel(this);
    Label128->setObjectName(QStringLiteral("Label128"));
    top->addWidget(Label128);
    // Not placed in the layout: it only holds the id. Its text starts empty, which optyID() reads
    // as 0 until showRow runs.
    Label5 = hiddenLabel(QStringLiteral("Label5"), QString(), this);
    top->addStretch(1);
    SpeedButton67 = entryButton("SpeedButton67", QStringLiteral("保存"), this, top);
    page->addLayout(top);

    auto* middle = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Tab positions are part of the logic: FormShow returns to index 0 and PageControl1Change
    // loads product lines for index 1. A tab inserted before 销售明细 would break that.
    PageControl1->addTab(buildSummaryPage(), QStringLiteral("销售简述"));
    // Starts without a database or lines; FormShow supplies the first and PageControl1Change the
    // second.
    lineEditor = new ProductLineEditor(LineEditorWindow::Toppmodform, PageControl1);
    PageControl1->addTab(lineEditor, QStringLiteral("销售明细"));
    // Width is shared 3 to 2: of 850 free pixels about 510 go to the tabs and 340 to the selling
    // box, as far as minimum sizes allow. Height is shared the same way between this row and the
    // history, while the description, added without a stretch factor, keeps its own.
    middle->addWidget(PageControl1, 3);
    middle->addWidget(buildSellingBox(), 2);
    page->addLayout(middle, 3);

    auto* description = new QGroupBox(QStringLiteral("商机具体描述"), this);
    auto* descriptionBox = new QVBoxLayout(description);
    Memo4 = new QPlainTextEdit(description);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    Memo4->setFixedHeight(50);
    descriptionBox->addWidget(Memo4);
    page->addWidget(description);

    auto* history = new QGroupBox(QStringLiteral("商机联系记录"), this);
    auto* historyBox = new QVBoxLayout(history);
    DBGridEh17 = new DataGrid(history);
    DBGridEh17->setObjectName(QStringLiteral("DBGridEh17"));
    // Adjusted before setColumns, because the column list below takes a copy of it.
    GridColumn number = rowNumberColumn(QStringLiteral("contactID"));
    number.alignment = Qt::AlignCenter;
    DBGridEh17->setColumns({number,
                            fixedColumn("contactdate", "联系日期", 80),
                            fixedColumn("add1", "时间", 50),
                            fixedColumn("contactman", "联系人", 70),
                            fixedColumn("saywords", "记录内容", 260),
                            fixedColumn("result", "联系结果", 90),
                            fixedColumn("calltime", "联系时长", 60),
                            fixedColumn("xsdb", "销售代表", 70)});
    // The history is for reading only; the save handler collects nothing from this grid.
    DBGridEh17->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The dataset is not open yet at this point. Rows appear after FormShow opens it for the id
    // shown.
    DBGridEh17->setDataModel(contacts_);
    historyBox->addWidget(DBGridEh17);
    page->addWidget(history, 2);
    resize(scaledWindowSize({900, 720}, this));
}

// Lays the page out in four columns, captions in 0 and 2 and inputs in 1 and 3. Needs PageControl1
// to exist, as it is the parent of the sheet.
QWidget* Toppmodform::buildSummaryPage()
{
    auto* sheet = new QWidget(PageControl1);
    auto* grid = new QGridLayout(sheet);
    Memo5 = new QPlainTextEdit(sheet);
    Memo5->setObjectName(QStringLiteral("Memo5"));
    Memo5->setFixedHeight(60);
    Edit27 = namedLineEdit(QStringLiteral("Edit27"), sheet);
    auto* amount = new QHBoxLayout;
    amount->addWidget(Edit27, 1);
    amount->addWidget(new QLabel(QStringLiteral("元"), sheet));
    grid->addWidget(captionLabel(QStringLiteral("销售产品："), sheet), 0, 0);
    grid->addWidget(Memo5, 0, 1, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("预测总金额："), sheet), 1, 0);
    grid->addLayout(amount, 1, 1);
    // The three lists grow in step, so one index names the caption, colon and box of the same
    // field. The bound equals the length of detailFieldNames; showRow and the save loop over
    // fieldBoxes.size() and follow by themselves.
    for (int i = 0; i < 10; ++i) {
        auto* caption = new QLabel(sheet);
        caption->setObjectName(QLatin1String(detailFieldNames[i].caption));
        auto* colon = new QLabel(QStringLiteral("："), sheet);
        colon->setObjectName(QLatin1String(detailFieldNames[i].colon));
        QComboBox* box = namedComboBox(QStringLiteral("ComboBox%1").arg(85 + i), sheet);
        fieldCaptions.append(caption);
        fieldColons.append(colon);
        fieldBoxes.append(box);
        // Two fields share a row, below the two rows used above. For i = 3 this gives row 3 with
        // the caption in column 2 and the box in column 3; i = 9 ends in row 6.
        const int row = 2 + i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(captionPair(caption, colon, sheet), row, column);
        grid->addWidget(box, row, column + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Row 7 is the empty one after the last field row; it takes the spare height and keeps the
    // fields together at the top.
    grid->setRowStretch(7, 1);
    return sheet;
}

QWidget* Toppmodform::buildSellingBox()
{
    auto* box = new QGroupBox(QStringLiteral("商机销售过程"), this);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    // Read-only stops typing but not setText, so showRow can still fill these dates and the save
    // can read them.
    auto readOnly = [box](const char* name) {
        QLineEdit* edit = namedLineEdit(QLatin1String(name), box);
        edit->setReadOnly(true);
        return edit;
    };
    Edit28 = readOnly("Edit28");
    Edit6 = readOnly("Edit6");
    Edit7 = readOnly("Edit7");
    ComboBox56 = namedComboBox(QStringLiteral("ComboBox56"), box);
    // These texts are stored as they stand in the state column and must match opportunityStateText
    // in OpportunityService.
    ComboBox56->addItems({QStringLiteral("正进行"), QStringLiteral("已结束")});
    ComboBox55 = namedComboBox(QStringLiteral("ComboBox55"), box);
    ComboBox53 = namedComboBox(QStringLiteral("ComboBox53"), box);
    ComboBox54 = namedComboBox(QStringLiteral("ComboBox54"), box);
    ComboBox59 = namedComboBox(QStringLiteral("ComboBox59"), box);
    ComboBox57 = namedComboBox(QStringLiteral("ComboBox57"), box);
    ComboBox58 = namedComboBox(QStringLiteral("ComboBox58"), box);
    ComboBox60 = namedComboBox(QStringLiteral("ComboBox60"), box);
    // A disabled box still returns its currentText, so the name shown here is part of the saved
    // columns.
    ComboBox60->setEnabled(false);
    ComboBox61 = namedComboBox(QStringLiteral("ComboBox61"), box);
    ComboBox61->setEnabled(false);
    ComboBox1 = namedComboBox(QStringLiteral("ComboBox1"), box);
    // This table, not the order of creation above, decides the order on screen. A control missing
    // from it would have no place in the grid.
    const QList<QPair<const char*, QWidget*>> rows = {
        {"商机状态：", ComboBox56}, {"商机来源：", ComboBox1},   {"销售进程：", ComboBox53},
        {"重要程度：", ComboBox54}, {"预测成功率：", ComboBox55}, {"正在销售人：", ComboBox59},
        {"销售结果：", ComboBox57}, {"原因分析：", ComboBox58}, {"前个销售人：", ComboBox60},
        {"创建人：", ComboBox61},   {"创建日期：", Edit7},       {"回访日期：", Edit6},
        {"结束日期：", Edit28},
    };
    for (int r = 0; r < rows.size(); ++r) {
        // The captions are Chinese literals held as char pointers, so they are decoded as UTF-8;
        // QLatin1String, used for the ASCII object names, would garble them.
        grid->addWidget(captionLabel(QString::fromUtf8(rows[r].first), box), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->setColumnStretch(1, 1);
    return box;
}

} // namespace orb
