#include "opportunities/entry/OpportunityEntryForm.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/session/Rights.h"
#include "customers/entry/CustomerFormParts.h"
#include "customers/entry/Tnewcustomer.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

namespace {

// The user-defined fields s1 … s10: caption label, combo, colon label.
struct EntryFieldLabels {
    const char* caption;
    const char* box;
    const char* colon;
};
constexpr EntryFieldLabels userFieldNames[10] = {
    {"Label146", "ComboBox6", "Label14"},  {"Label131", "ComboBox8", "Label15"},
    {"Label133", "ComboBox9", "Label16"},  {"Label147", "ComboBox10", "Label17"},
    {"Label139", "ComboBox11", "Label18"}, {"Label135", "ComboBox12", "Label19"},
    {"Label150", "ComboBox13", "Label20"}, {"Label149", "ComboBox14", "Label22"},
    {"Label148", "ComboBox15", "Label23"}, {"Label151", "ComboBox7", "Label21"},
};

QComboBox* entryCombo(const QString& name, QWidget* parent, bool editable = true)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QPlainTextEdit* entryMemo(const QString& name, QWidget* parent, int height)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFixedHeight(height);
    return memo;
}

} // namespace

OpportunityEntryContext opportunityEntryContext(AppContext& context)
{
    OpportunityEntryContext c;
    c.db = context.database();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    return c;
}

QLabel* opportunityHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont big = label->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    label->setFont(big);
    return label;
}

void loadSellerList(Database& db, const QString& rep, QComboBox* sellers)
{
    replaceComboItems(sellers, GroupScope::ofRep(db, rep).reps(db));
    sellers->setEnabled(repHasFlag(db, rep, QStringLiteral("new9")));
}

void applyOpportunityFieldCaptions(Database& db, const QList<QLabel*>& captions,
                                   const QList<QComboBox*>& boxes,
                                   const QList<QLabel*>& colons)
{
    const UserCaptions userCaptions = readUserCaptions(db);
    for (int i = 0; i < boxes.size(); ++i) {
        const QString value = boxes[i]->currentText();
        boxes[i]->clear();
        FieldCompanions companions;
        companions.controls = {boxes[i], colons[i]};
        companions.valueList = boxes[i];
        applyFieldCaption(db, userCaptions, QStringLiteral("s%1").arg(i + 1), captions[i],
                          companions);
        setComboText(boxes[i], value);
        // A field without a caption takes no room: its caption pair goes too.
        if (QWidget* pair = captions[i]->parentWidget(); pair && !pair->isWindow())
            pair->setVisible(!captions[i]->text().isEmpty());
    }
}

QString OpportunityEntryForm::heading() { return QStringLiteral("创建新商机"); }

OpportunityEntryForm::OpportunityEntryForm(const QString& objectName, const QString& caption,
                                           const OpportunityEntryContext& context,
                                           LineEditorWindow copy, bool sharedInput,
                                           QWidget* parent)
    : PreparedDialog(objectName, caption, sharedInput, parent)
    , context_(context)
    , copy_(copy)
{
}

QWidget* OpportunityEntryForm::buildOpportunityFields()
{
    using customerform::captionLabel;
    using customerform::lineEdit;
    auto* block = new QWidget(this);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    Memo4 = entryMemo(QStringLiteral("Memo4"), block, 54);
    Edit4 = lineEdit(QStringLiteral("Edit4"), block);
    Edit4->setReadOnly(true);
    DateTimePicker10 = new DateButton(block);
    DateTimePicker10->setObjectName(QStringLiteral("DateTimePicker10"));
    Edit3 = lineEdit(QStringLiteral("Edit3"), block);
    Edit3->setReadOnly(true);
    DateTimePicker1 = new DateButton(block);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    ComboBox2 = entryCombo(QStringLiteral("ComboBox2"), block);
    ComboBox16 = entryCombo(QStringLiteral("ComboBox16"), block);
    ComboBox17 = entryCombo(QStringLiteral("ComboBox17"), block);
    ComboBox4 = entryCombo(QStringLiteral("ComboBox4"), block);
    ComboBox5 = entryCombo(QStringLiteral("ComboBox5"), block);
    ComboBox5->setEnabled(false);
    ComboBox19 = entryCombo(QStringLiteral("ComboBox19"), block);
    Memo5 = entryMemo(QStringLiteral("Memo5"), block, 40);
    ComboBox18 = entryCombo(QStringLiteral("ComboBox18"), block, false);
    Edit1 = lineEdit(QStringLiteral("Edit1"), block);
    Label28 = new QLabel(QStringLiteral("0"), block);
    Label28->setObjectName(QStringLiteral("Label28"));
    Label28->hide();

    auto withPicker = [block](QLineEdit* edit, DateButton* picker) {
        auto* pair = new QWidget(block);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(edit, 1);
        row->addWidget(picker);
        return pair;
    };
    auto* amount = new QWidget(block);
    auto* amountRow = new QHBoxLayout(amount);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->addWidget(Edit1, 1);
    amountRow->addWidget(new QLabel(QStringLiteral("元"), amount));

    int r = 0;
    grid->addWidget(captionLabel(QStringLiteral("商机描述："), block), r, 0);
    grid->addWidget(Memo4, r++, 1, 1, 5);
    grid->addWidget(captionLabel(QStringLiteral("回访日期："), block), r, 0);
    grid->addWidget(withPicker(Edit4, DateTimePicker10), r, 1);
    grid->addWidget(captionLabel(QStringLiteral("创建日期："), block), r, 2);
    grid->addWidget(withPicker(Edit3, DateTimePicker1), r, 3);
    grid->addWidget(captionLabel(QStringLiteral("销售进程："), block), r, 4);
    grid->addWidget(ComboBox2, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("重要程度："), block), r, 0);
    grid->addWidget(ComboBox16, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("预测成功率："), block), r, 2);
    grid->addWidget(ComboBox17, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("商机来源："), block), r, 4);
    grid->addWidget(ComboBox19, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("正在销售人："), block), r, 0);
    grid->addWidget(ComboBox4, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("创建人："), block), r, 2);
    grid->addWidget(ComboBox5, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("预测总金额："), block), r, 4);
    grid->addWidget(amount, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("销售产品："), block), r, 0);
    grid->addWidget(Memo5, r, 1, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("产品选项："), block), r, 4);
    grid->addWidget(ComboBox18, r++, 5);

    // Two user-defined fields a row: caption with its colon, then the combo.
    for (int i = 0; i < 10; ++i) {
        const EntryFieldLabels& n = userFieldNames[i];
        auto* caption = new QLabel(block);
        caption->setObjectName(QLatin1String(n.caption));
        auto* colon = new QLabel(QStringLiteral("："), block);
        colon->setObjectName(QLatin1String(n.colon));
        QComboBox* box = entryCombo(QLatin1String(n.box), block);
        fieldCaptions.append(caption);
        fieldColons.append(colon);
        fieldBoxes.append(box);
        const int row = r + i / 3;
        const int column = (i % 3) * 2;
        grid->addWidget(customerform::captionPair(caption, colon, block), row, column);
        grid->addWidget(box, row, column + 1);
    }
    r += 4;
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    lineEditor = new ProductLineEditor(copy_, block);
    grid->addWidget(lineEditor, r, 0, 1, 6);
    grid->setRowStretch(r, 1);

    auto pickInto = [this](DateButton* picker, QLineEdit* edit) {
        connect(picker, &DateButton::datePicked, this,
                [edit](const QDate& day) { edit->setText(dateText(day)); });
    };
    pickInto(DateTimePicker1, Edit3);
    pickInto(DateTimePicker10, Edit4);
    return block;
}

void OpportunityEntryForm::loadLists()
{
    Database& d = db();
    replaceComboItems(ComboBox19, loadOptionList(d, QStringLiteral("商机来源")));
    replaceComboItems(ComboBox2, loadOptionList(d, QStringLiteral("销售进程")));
    replaceComboItems(ComboBox18, loadOptionList(d, QStringLiteral("产品")));
    replaceComboItems(ComboBox16, loadOptionList(d, QStringLiteral("重要程度")));
    replaceComboItems(ComboBox17, loadOptionList(d, QStringLiteral("成功率")));
    ComboBox18->setCurrentIndex(-1);
    lineEditor->setDatabase(&d);
    lineEditor->fillLists();

    loadSellerList(d, rep(), ComboBox4);
    applyOpportunityFieldCaptions(d, fieldCaptions, fieldBoxes, fieldColons);
}

void OpportunityEntryForm::presetFields(bool clearSource)
{
    const QDate today = Clock::today();
    DateTimePicker1->setDate(today);
    DateTimePicker10->setDate(today);
    Edit3->setText(dateText(today));
    Edit4->setText(dateText(today.addDays(1)));
    setComboText(ComboBox2, OpportunityService::defaultSellStep());
    setComboText(ComboBox5, rep());
    setComboText(ComboBox16, OpportunityService::defaultImportance());
    setComboText(ComboBox17, OpportunityService::defaultSuccessRate());
    if (clearSource)
        setComboText(ComboBox19, QString());
    Edit1->clear();
    Memo4->clear();
    Memo5->clear();
    for (QComboBox* box : std::as_const(fieldBoxes))
        setComboText(box, QString());
}

void OpportunityEntryForm::startStaging()
{
    staging::load(context_.dataModule->midproduct());
    lineEditor->showStaging(context_.dataModule->midproduct());
    showSavedId(0);
}

void OpportunityEntryForm::showSavedId(qint64 optyID)
{
    Label28->setText(QString::number(optyID));
    lineEditor->setParentId(optyID);
}

qint64 OpportunityEntryForm::savedId() const
{
    return Label28->text().trimmed().toLongLong();
}

void OpportunityEntryForm::commitStaged()
{
    ProductLineService(db()).commit(context_.dataModule->midproduct(), LineTable::Opportunity,
                                    savedId());
}

NewOpportunityInput OpportunityEntryForm::fieldInput() const
{
    NewOpportunityInput in;
    in.sellsum = Edit1->text();
    in.setdate = Edit3->text();
    in.backdate = Edit4->text();
    in.sellstep = ComboBox2->currentText();
    in.sellman = ComboBox4->currentText();
    in.importance = ComboBox16->currentText();
    in.sussrate = ComboBox17->currentText();
    in.source = ComboBox19->currentText();
    in.description = Memo4->toPlainText();
    in.product = Memo5->toPlainText();
    for (QComboBox* box : fieldBoxes)
        in.fields.append(box->currentText());
    return in;
}

} // namespace orb
