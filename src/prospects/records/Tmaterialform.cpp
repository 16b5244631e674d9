/*
 * Runs the modal editor for one raw-data row, from opening to saving. openMaterialForm checks its
 * arguments and executes the dialog; FormShow then reads the row by its id, fills the controls and
 * loads the choice lists. Changing the region proposes a province and perhaps a developer. Saving
 * collects the controls into a RawDataEdit, updates the row, reads it back and hands the stored
 * version to the opener's callback.
 */
#include "prospects/records/Tmaterialform.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/rawdata/RawDataService.h"
#include "opportunities/entry/OpportunityEntryForm.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OptionalDateEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

// The session is held by value, so the form works with the session as it was on opening. The
// database and data module are borrowed pointers and must outlive the form.
MaterialFormContext materialFormContext(AppContext& context)
{
    return {context.database(), context.session(), &context.dataModule1()};
}

int openMaterialForm(QWidget* parent, const MaterialFormContext& context, int tag, qint64 matlID,
                     Tmaterialform::Saved onSaved, std::function<void()> onClosed)
{
    // The handlers dereference context.db without a check of their own, so a null connection has
    // to be stopped here. A refused call also skips onClosed.
    if (!context.db || rawDataListOf(tag).isEmpty() || matlID <= 0)
        return QDialog::Rejected;
    int result = QDialog::Rejected;
    {
        // The inner block destroys the dialog before onClosed runs, so the opener can reload its
        // list with no editor left on top of it.
        Tmaterialform dialog(context, MaterialMode(tag), matlID, std::move(onSaved), parent);
        result = dialog.exec();
    }
    if (onClosed)
        onClosed();
    return result;
}

QString Tmaterialform::caption() { return QStringLiteral("修改资料"); }
QString Tmaterialform::heading() { return QStringLiteral("原始资料详情"); }
QString Tmaterialform::savedMessage() { return QStringLiteral("已保存了新的原始资料信息."); }
QString Tmaterialform::missingMessage() { return QStringLiteral("<客户全称>和<地区>不能为空。"); }

Tmaterialform::Tmaterialform(const MaterialFormContext& context, MaterialMode mode, qint64 matlID,
                             Saved onSaved, QWidget* parent)
    : PreparedDialog(QStringLiteral("materialform"), caption(), parent)
    , context_(context)
    , mode_(mode)
    , matlID_(matlID)
    , onSaved_(std::move(onSaved))
{
    // The control pointers are null until buildForm has created them, so the connections must come
    // after it.
    buildForm();
    onUserChange(ComboBox10, this, &Tmaterialform::ComboBox10Change);
    connect(Button1, &QPushButton::clicked, this, &Tmaterialform::Button1Click);
}

Tmaterialform::~Tmaterialform() = default;

void Tmaterialform::FormShow()
{
    try {
        const std::optional<RawDataRecord> record = RawDataService(*context_.db).read(matlID_);
        // A row deleted since the list was read: nothing to show, nothing to save.
        Button1->setEnabled(record.has_value());
        if (record)
            showRecord(*record);
        loadLists();
        // Thrown only after the lists are loaded and caught just below, so a vanished row is
        // reported the same way as a database error, with the save button already disabled.
        if (!record)
            throw UserRefusal(RawDataService::goneMessage());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Counterpart of fields(): a column added to one needs its line in the other, or saving would
// write a default value over the stored one.
void Tmaterialform::showRecord(const RawDataRecord& record)
{
    const RawDataEdit& e = record.edit;
    Edit3->setText(e.namefull);
    setComboText(ComboBox10, e.city);
    setComboText(ComboBox1, e.calling);
    Edit8->setText(e.postcode);
    Edit11->setText(e.add1);
    Edit5->setText(e.website);
    Edit7->setText(e.addr);
    Edit4->setText(e.email);
    Edit6->setText(e.keyman);
    setComboText(ComboBox6, e.keytitle);
    Edit1->setText(e.tel);
    Edit2->setText(e.fax);
    Edit9->setText(e.collectman);
    Edit10->setDate(e.collectdate);
    setComboText(ComboBox7, e.devpman);
    // The hidden label keeps the developer as stored, while the text of ComboBox7 may be changed
    // by the user or by a region proposal.
    devpman->setText(e.devpman);
    Edit12->setDate(e.devpdate);
    setComboText(ComboBox2, e.devpstate);
    setComboText(ComboBox3, e.devpresult);
    setComboText(ComboBox4, e.tocust);
    Memo1->setPlainText(e.resume);
    setComboText(ComboBox5, e.province);
}

// ComboBox4 is absent here because buildForm gives it two fixed items.
void Tmaterialform::loadLists()
{
    Database& db = *context_.db;
    replaceComboItems(ComboBox5, loadProvinceList(db));
    replaceComboItems(ComboBox10, loadRegionList(db));
    replaceComboItems(ComboBox1, loadOptionList(db, QStringLiteral("相关行业")));
    replaceComboItems(ComboBox2, loadOptionList(db, QStringLiteral("开发状态")));
    replaceComboItems(ComboBox3, loadOptionList(db, QStringLiteral("开发结果")));
    replaceComboItems(ComboBox6, loadOptionList(db, QStringLiteral("职务")));
    loadAssigneeList(db, context_.session.currentRep(), ComboBox7, QStringLiteral("new7"));
}

void Tmaterialform::ComboBox10Change()
{
    try {
        const RegionProposal proposal = proposeByRegion(
            *context_.db, context_.session.currentRep(), ComboBox10->currentText());
        // The province is overwritten even when the proposal is empty, so it cannot keep the value
        // of the previous region. The developer changes only when one is proposed: a region with
        // neither clears ComboBox5 and leaves ComboBox7 alone.
        setComboText(ComboBox5, proposal.province);
        if (proposal.developer)
            setComboText(ComboBox7, *proposal.developer);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Takes the texts as they stand, without trimming. The province comes from the hidden ComboBox5
// and the developer from ComboBox7, not from the devpman label.
RawDataEdit Tmaterialform::fields() const
{
    RawDataEdit e;
    e.namefull = Edit3->text();
    e.city = ComboBox10->currentText();
    e.province = ComboBox5->currentText();
    e.calling = ComboBox1->currentText();
    e.postcode = Edit8->text();
    e.add1 = Edit11->text();
    e.website = Edit5->text();
    e.addr = Edit7->text();
    e.email = Edit4->text();
    e.keyman = Edit6->text();
    e.keytitle = ComboBox6->currentText();
    e.tel = Edit1->text();
    e.fax = Edit2->text();
    e.collectman = Edit9->text();
    e.collectdate = Edit10->date();
    e.devpman = ComboBox7->currentText();
    e.devpdate = Edit12->date();
    e.devpstate = ComboBox2->currentText();
    e.devpresult = ComboBox3->currentText();
    e.tocust = ComboBox4->currentText();
    e.resume = Memo1->toPlainText();
    return e;
}

void Tmaterialform::Button1Click()
{
    // Blanks count as empty, so a name of three spaces is refused before the database is touched.
    if (trimmedText(Edit3->text()).isEmpty() || trimmedText(ComboBox10->currentText()).isEmpty()) {
        MessageBox::warning(this, missingMessage());
        return;
    }
    try {
        RawDataService service(*context_.db);
        service.update(matlID_, fields());
        // Reads the row again so that the opener's list shows what the database holds rather than
        // what was typed. The form is not closed here, so a user can save several times and
        // onSaved_ runs for each save that reads back.
        const std::optional<RawDataRecord> stored = service.read(matlID_);
        if (stored && onSaved_)
            onSaved_(*stored);
        MessageBox::information(this, savedMessage());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
