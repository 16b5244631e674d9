#include "customers/detail/Tcustinfo.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/detail/CustomerDetailReport.h"
#include "customers/entry/Tnewcustomer.h" // DateButton
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

CustinfoContext custinfoContext(AppContext& context)
{
    CustinfoContext c;
    c.db = context.database();
    c.currentRep = context.session().currentRep();
    c.dataModule = &context.dataModule1();
    c.reportModule = &context.dataModule2();
    return c;
}

QString Tcustinfo::caption() { return QStringLiteral("Tessaly电话销售系统 ZELVO!"); }

QString Tcustinfo::fullName() const { return Edit1->text(); }
QString Tcustinfo::shortName() const { return Edit2->text(); }
QString Tcustinfo::keyMan() const { return Edit3->text(); }
QString Tcustinfo::region() const { return ComboBox1->currentText(); }
QString Tcustinfo::trade() const { return ComboBox34->currentText(); }

void Tcustinfo::showKeymanPhones(const KeymanPhones& phones)
{
    Edit17->setText(phones.tel);
    Edit4->setText(phones.fax);
    Edit25->setText(phones.mobile);
    Edit18->setText(phones.email);
    setComboText(ComboBox42, phones.keytitle);
}

void Tcustinfo::setStep(const QString& step)
{
    setComboText(ComboBox3, step);
}

void Tcustinfo::FormShow()
{
    for (DateButton* picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4})
        picker->setDate(Clock::today());
    ComboBox35->setCurrentText(QString());
    {
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    Label184->setText(QString::number(custID_));
    SpeedButton1->setEnabled(detailSaves(mode_));
    for (QComboBox* box : clueBoxes)
        box->setCurrentText(QString());
    try {
        SpeedButton10->setEnabled(detail_->mayPrint());
        // The opener checked the customer; one deleted since then shows empty fields.
        showCustomer(detail_->customer(custID_).value_or(CustomerTexts{}));
        fillLists();
        ComboBox4->setEnabled(detail_->mayChooseTrackingRep());
        applyCaptions();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcustinfo::showCustomer(const CustomerTexts& texts)
{
    auto text = [&texts](const char* column) { return texts.value(QString::fromLatin1(column)); };
    const std::pair<QLineEdit*, const char*> edits[] = {
        {Edit1, "namefull"},    {Edit2, "nameshort"}, {Edit3, "keyman"},   {Edit17, "tel"},
        {Edit4, "fax"},         {Edit25, "add1"},     {Edit23, "postcode"}, {Edit18, "email"},
        {Edit20, "website"},    {Edit19, "address"},  {Edit21, "collectdate"},
        {Edit22, "devpdate"},   {Edit26, "lastdate"}, {Edit5, "backdate"}, {Edit27, "add2"}};
    for (const auto& [edit, column] : edits)
        edit->setText(text(column));
    const std::pair<QComboBox*, const char*> combos[] = {
        {ComboBox42, "keytitle"},   {ComboBox1, "city"},        {ComboBox34, "calling"},
        {ComboBox3, "step"},        {ComboBox12, "relation"},   {ComboBox13, "sort"},
        {ComboBox18, "followstate"}, {ComboBox8, "followstep"}, {ComboBox9, "followset"},
        {ComboBox6, "collectman"},  {ComboBox7, "devpman"},     {ComboBox11, "lateset"},
        {ComboBox4, "nowman"},      {ComboBox5, "lastman"}};
    for (const auto& [box, column] : combos) {
        const QSignalBlocker quiet(box);
        setComboText(box, text(column));
    }
    for (int i = 0; i < fieldBoxes.size(); ++i) {
        const QSignalBlocker quiet(fieldBoxes[i]);
        setComboText(fieldBoxes[i], texts.value(QStringLiteral("field%1").arg(i + 1)));
    }
    for (int i = 0; i < clueEdits.size(); ++i)
        clueEdits[i]->setText(texts.value(QStringLiteral("clue%1").arg(i + 1)));
    Memo6->setPlainText(text("devpsay"));
    Memo1->setPlainText(text("resume"));
}

namespace {

// Replaces a drop-down's list and keeps the text it shows; no change handler runs.
void refill(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker quiet(box);
    const QString shown = box->currentText();
    replaceComboItems(box, items);
    setComboText(box, shown);
}

} // namespace

void Tcustinfo::fillLists()
{
    Database& db = *context_.db;
    refill(ComboBox9, detail_->curveTitles());
    refill(ComboBox1, loadOptionList(db, regionCategory()));
    refill(ComboBox34, loadOptionList(db, QStringLiteral("相关行业")));
    refill(ComboBox8, loadOptionList(db, QStringLiteral("跟踪进程")));
    refill(ComboBox11, loadOptionList(db, QStringLiteral("迟访设定")));
    refill(ComboBox12, loadOptionList(db, QStringLiteral("客户关系")));
    refill(ComboBox13, loadOptionList(db, QStringLiteral("客户分类")));
    refill(ComboBox35, detail_->productNames());
    ComboBox35->setCurrentText(QString());
    refill(ComboBox4, detail_->trackingReps());
}

void Tcustinfo::applyCaptions()
{
    Database& db = *context_.db;
    const UserCaptions captions = readUserCaptions(db);
    auto apply = [&](const QString& key, QLabel* caption, QList<QWidget*> controls,
                     QComboBox* values) {
        const QSignalBlocker quiet(values);
        const QString shown = values ? values->currentText() : QString();
        if (values)
            values->clear();
        applyFieldCaption(db, captions, key, caption, {controls, values});
        if (values)
            values->setCurrentText(shown);
    };
    for (int i = 0; i < fieldBoxes.size(); ++i) {
        apply(QStringLiteral("c%1").arg(i + 1), fieldCaptions[i], {fieldBoxes[i], fieldColons[i]},
              fieldBoxes[i]);
    }
    for (int i = 0; i < clueEdits.size(); ++i) {
        QList<QWidget*> controls = {clueEdits[i], clueColons[i]};
        QComboBox* values = nullptr;
        if (i < clueBoxes.size()) {
            controls << clueBoxes[i] << clueButtons[i];
            values = clueBoxes[i];
        }
        apply(QStringLiteral("m%1").arg(i + 1), clueCaptions[i], controls, values);
    }
}

void Tcustinfo::PageControl1Change()
{
    if (!context_.dataModule)
        return;
    TDataModule1& data = *context_.dataModule;
    const auto page = DetailPage(PageControl1->currentIndex());
    struct Binding {
        DetailPage page;
        ListPage* list;
        Dataset* dataset;
    };
    const Binding bindings[] = {{DetailPage::Persons, &persons, &data.ADOQuery28()},
                                {DetailPage::Contacts, &contacts, &data.ADOQuery25()},
                                {DetailPage::Opportunities, &opportunities, &data.ADOQuery26()},
                                {DetailPage::Orders, &orders, &data.ADOQuery27()},
                                {DetailPage::History, &history, &data.ADOQuery34()}};
    try {
        for (const Binding& binding : bindings) {
            if (binding.page != page)
                continue;
            loadDetailPage(*binding.dataset, page, custID_);
            if (binding.list->grid->dataModel() != binding.dataset)
                binding.list->grid->setDataModel(binding.dataset);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tcustinfo::ComboBox3Change()
{
    if (const std::optional<CustomerStep> step = stepFromText(ComboBox3->currentText()))
        setComboText(ComboBox12, relationForStep(*step));
}

void Tcustinfo::SpeedButton9Click()
{
    Edit27->setText(appendChoice(Edit27->text(), ComboBox35->currentText(), true));
}

void Tcustinfo::Image1Click()
{
    if (trimmedText(Edit20->text()).isEmpty())
        return;
    const std::optional<QUrl> url = websiteUrl(Edit20->text());
    if (!url) {
        MessageBox::information(this, CustomerDetail::websiteRefusedMessage());
        return;
    }
    Shell::openUrl(*url);
}

void Tcustinfo::SpeedButton10Click()
{
    if (!context_.reportModule)
        return;
    try {
        if (!detail_->mayPrint())
            return;
        CustomerDetailReport::Print print = CustomerDetailReport(*context_.db).prepare(custID_);
        context_.reportModule->table.setData(std::move(print.rows));
        context_.reportModule->preview(QLatin1String(CustomerDetailReport::templateName),
                                       print.labels, this);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// --- Opening ---------------------------------------------------------------------------------

bool openCustinfo(QWidget* parent, const CustinfoContext& context, CustomerDetailMode mode,
                  const QString& custID)
{
    if (!context.db)
        return false;
    const std::optional<qint64> id = CustomerDetail::customerId(custID);
    if (!id) {
        if (detailRefusesEmptyId(mode))
            MessageBox::information(parent, CustomerDetail::noCustomerMessage());
        return false;
    }
    try {
        if (!CustomerDetail(*context.db, context.currentRep).customer(*id)) {
            MessageBox::information(parent, CustomerDetail::customerGoneMessage());
            return false;
        }
        Tcustinfo window(context, mode, *id, parent);
        window.exec();
        return true;
    } catch (const std::exception& e) {
        reportError(parent, e);
        return false;
    }
}

namespace {

// The custID of a list's current row; empty for a closed or empty list.
QString currentCustomer(Dataset& list)
{
    if (!list.isOpen() || list.isEmpty() || list.currentRow() < 0)
        return {};
    return trimmedValue(list.field(QStringLiteral("custID")));
}

} // namespace

void installCustinfo(Tmain& main, AppContext& context)
{
    main.navigator().setDialogOpener(
        QStringLiteral("Tcustinfo"), [&main, &context](QWidget* owner, int tag) {
            if (!isCustomerDetailMode(tag))
                return;
            const auto mode = CustomerDetailMode(tag);
            QString id;
            switch (mode) {
            case CustomerDetailMode::ContactPlatform:
                if (const std::optional<qint64> custID = main.contactPlatformContext().custID)
                    id = QString::number(*custID);
                break;
            case CustomerDetailMode::OpportunityPlatform:
            case CustomerDetailMode::Order:
                // Their openers pass their own label to openCustinfo.
                break;
            case CustomerDetailMode::HandoverHistory:
                id = currentCustomer(context.dataModule1().ADOQuery34());
                break;
            default:
                id = currentCustomer(context.dataModule1().ADOQuery2());
                break;
            }
            openCustinfo(owner ? owner : &main, custinfoContext(context), mode, id);
        });
}

} // namespace orb
