/*
 * Lets the user search orders by customer, order number and a date range, and hands the id of the
 * double-clicked one back to the caller. pickFeedbackOrder runs the dialog and reads the pick from
 * it once it has closed. FormShow sets the default search and runs it; the search button runs the
 * same handler again with whatever the fields then hold. The orders shown depend on the rep and
 * view scope of the session, and they live in a dataset that belongs to this dialog.
 */
#include "orders/service/Torderselect.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

QString Torderselect::caption() { return QStringLiteral("选择订单"); }

// The dataset is a child of the dialog, so it is freed with it. It is set to read in pages before
// it is ever opened.
Torderselect::Torderselect(const FeedbackDialogContext& context, QWidget* parent)
    : PreparedDialog(QStringLiteral("orderselect"), caption(), parent)
    , context_(context)
{
    orders_ = new Dataset(context_.db, QStringLiteral("ADOQuery_orderselect"), this);
    orders_->setTable(QStringLiteral("orders"));
    // A team's orders are many: read a page at a time.
    orders_->setFetchInPages(true);
    // The grid and the button are null until the form is built, so attaching the list and
    // connecting the signals must follow it.
    buildForm();
    DBGridEh36->setDataModel(orders_);
    connect(SpeedButton1, &QToolButton::clicked, this, &Torderselect::SpeedButton1Click);
    connect(DBGridEh36, &DataGrid::doubleClicked, this, &Torderselect::DBGridEh36DblClick);
}

Torderselect::~Torderselect() = default;

void Torderselect::buildForm()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(captionLabel(QStringLiteral("客户："), this));
    Edit_nameshort = namedLineEdit(QStringLiteral("Edit_nameshort"), this);
    row->addWidget(Edit_nameshort, 1);
    row->addWidget(captionLabel(QStringLiteral("订单编号："), this));
    Edit_orderno = namedLineEdit(QStringLiteral("Edit_orderno"), this);
    row->addWidget(Edit_orderno, 1);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    row->addWidget(CheckBox1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(orderSelectDateKinds());
    row->addWidget(ComboBox1);
    // Each tuple carries the address of a member pointer, so one loop body creates both pickers
    // and stores them in DateTimePicker1 and DateTimePicker2. The display format is fixed so that
    // it does not follow the system's locale.
    for (auto [picker, name, text] : {std::tuple{&DateTimePicker1, "DateTimePicker1", "从："},
                                      std::tuple{&DateTimePicker2, "DateTimePicker2", "到："}}) {
        row->addWidget(new QLabel(QString::fromUtf8(text), this));
        *picker = new QDateEdit(this);
        (*picker)->setObjectName(QLatin1String(name));
        (*picker)->setCalendarPopup(true);
        (*picker)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        row->addWidget(*picker);
    }
    SpeedButton1 = namedToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("查找"), this);
    row->addWidget(SpeedButton1);
    page->addLayout(row);

    DBGridEh36 = new DataGrid(this);
    DBGridEh36->setObjectName(QStringLiteral("DBGridEh36"));
    const auto col = fixedColumn;
    DBGridEh36->setColumns(
        {rowNumberColumn(QStringLiteral("orderID")), col("orderID", "订单ID", 60),
         col("orderno", "订单号", 90), col("custID", "客户ID", 60),
         col("namefull", "客户全称", 160), col("nameshort", "客户简称", 90),
         col("setdate", "创建日期", 80), col("contactman", "联系人", 70), col("city", "地区", 60),
         col("calling", "行业", 60), col("salesman", "创建人", 70), col("nowman", "正在跟踪人", 80),
         col("lastman", "上个跟踪人", 80), col("carrystep", "跟单进程", 80), col("state", "状态", 60),
         col("product", "产品", 120), col("amount", "数量", 50), col("tlsum", "总金额", 80),
         col("moneyback", "回款状态", 70), col("mbdate", "回款日期", 80),
         col("backdate", "回访日期", 80), col("goodout", "发货状态", 70),
         col("description", "描述", 120), col("followsay", "跟单留言", 120)});
    applyConsoleGridLook(*DBGridEh36);
    page->addWidget(DBGridEh36, 1);
    resize(scaledWindowSize({860, 460}, this));
}

// Takes the fields exactly as they stand, untrimmed, and gives the date range even when the box is
// unticked. `dateOn` tells the query whether the range was asked for.
OrderSelectSearch Torderselect::search() const
{
    OrderSelectSearch s;
    s.dateOn = CheckBox1->isChecked();
    s.dateKind = ComboBox1->currentText();
    s.from = DateTimePicker1->date();
    s.to = DateTimePicker2->date();
    s.customer = Edit_nameshort->text();
    s.orderno = Edit_orderno->text();
    return s;
}

// Starts with the orders created this month so far: opened on the 15th, the range runs from the
// 1st to the 15th. Texts left from an earlier search are cleared.
void Torderselect::FormShow()
{
    const QDate today = Clock::today();
    CheckBox1->setChecked(true);
    setComboText(ComboBox1, QStringLiteral("创建日期"));
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    Edit_nameshort->clear();
    Edit_orderno->clear();
    // Comes last because the search reads the fields set above.
    SpeedButton1Click();
}

// The rep and the scope are read from the session at each search. Any failure is reported in the
// dialog, which stays open for another try.
void Torderselect::SpeedButton1Click()
{
    try {
        OrderSelectInput in;
        in.search = search();
        in.rep = context_.session.currentRep();
        // View scope "2" searches for the rep's whole group. In other scopes the group is not read
        // and `in.scope` keeps its default.
        in.team = context_.session.viewScope() == QStringLiteral("2");
        if (in.team)
            in.scope = GroupScope::ofRep(*context_.db, in.rep);
        const BoundSql sql = orderSelectQuery(context_.db->dialect(), in);
        // The old list is closed only once the new query is complete. If reading the group or
        // building the query throws, the rows found before stay on screen.
        orders_->close();
        orders_->open(sql.sql, sql.params);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Torderselect::DBGridEh36DblClick()
{
    // A double click can also come when the search failed or found nothing; without a current row
    // there is no order to return.
    if (!orders_->isOpen() || orders_->currentRow() < 0)
        return;
    // Stored before accept(), as the caller looks at picked() once the dialog has ended.
    picked_ = orders_->field(QStringLiteral("orderID")).toLongLong();
    accept();
}

// The result of exec() is not needed: `picked_` is set by a double click on a row and by nothing
// else, so closing the window in another way gives no value. Without a database the picker is not
// opened at all.
std::optional<qint64> pickFeedbackOrder(QWidget* parent, const FeedbackDialogContext& context)
{
    if (!context.db)
        return std::nullopt;
    Torderselect picker(context, parent);
    picker.exec();
    return picker.picked();
}

} // namespace orb
