#pragma once

#include "opportunities/entry/NewOpportunity.h"
#include "opportunities/records/ProductLineEditor.h"
#include "platform/ui/PreparedDialog.h"

#include <QList>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class AppContext;
class DateButton;
class TDataModule1;

// What the two new-opportunity dialogs need from whoever opens them.
struct OpportunityEntryContext {
    Database* db = nullptr;
    Session session;
    TDataModule1* dataModule = nullptr;
};

OpportunityEntryContext opportunityEntryContext(AppContext& context);

// What the opportunity dialogs build alike.
// The reps of the rep's group scope as the assignee list; the rep may choose among them with the
// right `right` (new9 sellers, new10 order trackers).
void loadAssigneeList(Database& db, const QString& rep, QComboBox* assignees, const QString& right);
// The sellers of the rep's group scope; the rep may choose among them with the right new9.
void loadSellerList(Database& db, const QString& rep, QComboBox* sellers);
// The user-defined fields `prefix`1 … (s opportunities, d orders): captions and value lists, a
// field without a caption hidden with its colon. The fields keep their texts.
void applyUserFieldCaptions(Database& db, const QString& prefix, const QList<QLabel*>& captions,
                            const QList<QComboBox*>& boxes, const QList<QLabel*>& colons);
// The user-defined fields s1 … s10: captions and value lists, a field without a caption hidden
// with its colon. The fields keep their texts.
void applyOpportunityFieldCaptions(Database& db, const QList<QLabel*>& captions,
                                   const QList<QComboBox*>& boxes,
                                   const QList<QLabel*>& colons);

// The layout pieces the entry dialogs share.
// The entry dialogs' page: the heading left in the top row (where the buttons go after it),
// the rest below.
struct EntryPage {
    QVBoxLayout* page = nullptr;
    QHBoxLayout* top = nullptr;
};
EntryPage entryPage(QWidget* dialog, QLabel*& heading, const QString& text);
// A block of captions and fields in a grid.
QGridLayout* entryGrid(QWidget* block);
// An amount edit followed by "元".
QWidget* entryAmountPair(QLineEdit* edit, QWidget* parent);
// A button of the dialog's top row that Enter does not press.
QPushButton* entryButton(const char* name, const QString& text, QWidget* parent, QHBoxLayout* row);
// One user-defined field: caption label with its colon label, then the combo, at `row`/`column`
// of `grid`; the three controls are appended to the lists.
struct EntryFieldNames {
    const char* caption;
    const char* box;
    const char* colon;
};
void addEntryField(const EntryFieldNames& names, QWidget* parent, QGridLayout* grid, int row,
                   int column, QList<QLabel*>& captions, QList<QComboBox*>& boxes,
                   QList<QLabel*>& colons);

// >> of the entry dialogs: the customers of the scope whose full name contains `part`, their
// full names now the list of `names` (emptied when none is found).
QList<FoundCustomer> searchCustomerNames(CustomerLookup lookup, const QString& part,
                                         QComboBox* names);
// 添加新客户 of the entry dialogs: the new-customer dialog in its mode for `dialog`; when it
// closes, `names` takes the full names of the rep's scope and the other fields stay.
void openEntryNewCustomer(QWidget* dialog, Database* db, const QString& rep, TDataModule1* module,
                          int newCustomerMode, QComboBox* names);

// The opportunity fields the two new-opportunity dialogs share (创建新商机 and its customer and
// raw-data modes): description, dates, stage, importance, rate, seller, creator, source,
// product, amount, the ten user-defined fields and the product lines staged under the hidden id
// label `Label28` ("0" until the opportunity is saved).
class OpportunityEntryForm : public PreparedDialog {
    Q_OBJECT
public:
    static QString heading(); // 创建新商机

    // The saved opportunity's id; 0 before the first save.
    qint64 savedId() const;
    // The fields as an input for the save (the customer's own columns left to the dialog).
    NewOpportunityInput fieldInput() const;

    // --- Controls ---
    QLabel* Label1 = nullptr;          // 创建新商机
    QPlainTextEdit* Memo4 = nullptr;   // 商机描述
    QLineEdit* Edit4 = nullptr;        // 回访日期
    DateButton* DateTimePicker10 = nullptr;
    QLineEdit* Edit3 = nullptr;        // 创建日期
    DateButton* DateTimePicker1 = nullptr;
    QComboBox* ComboBox2 = nullptr;    // 销售进程
    QComboBox* ComboBox16 = nullptr;   // 重要程度
    QComboBox* ComboBox17 = nullptr;   // 预测成功率
    QComboBox* ComboBox4 = nullptr;    // 正在销售人
    QComboBox* ComboBox5 = nullptr;    // 创建人
    QComboBox* ComboBox19 = nullptr;   // 商机来源
    QPlainTextEdit* Memo5 = nullptr;   // 销售产品
    QComboBox* ComboBox18 = nullptr;   // 产品选项
    QLineEdit* Edit1 = nullptr;        // 预测总金额
    QList<QLabel*> fieldCaptions;      // Label146, Label131, … (s1 … s10)
    QList<QComboBox*> fieldBoxes;      // ComboBox6, ComboBox8, … (field1 … field10)
    QList<QLabel*> fieldColons;        // Label14, Label15, …
    QLabel* Label28 = nullptr;         // the saved opportunity's id, hidden
    ProductLineEditor* lineEditor = nullptr; // 销售产品明细
    QPushButton* SpeedButton67 = nullptr;    // 保存

protected:
    OpportunityEntryForm(const QString& objectName, const QString& caption,
                         const OpportunityEntryContext& context, LineEditorWindow copy,
                         bool sharedInput, QWidget* parent);

    // The opportunity fields in one block, for the dialog's own layout.
    QWidget* buildOpportunityFields();
    // Option lists, the seller list of the rep's group scope (enabled with new9), the
    // user-defined captions with their value lists, and the line editor's lists.
    void loadLists();
    // The presets of a new opportunity; the source is kept unless `clearSource`.
    void presetFields(bool clearSource);
    // The staging list is loaded empty and no opportunity is saved yet.
    void startStaging();
    // The staged lines go to the saved opportunity (none without one).
    void commitStaged();
    void showSavedId(qint64 optyID);

    Database& db() const { return *context_.db; }
    QString rep() const { return context_.session.currentRep(); }
    NewOpportunityEntry entry() const { return NewOpportunityEntry(*context_.db, context_.session); }

    OpportunityEntryContext context_;

private:
    LineEditorWindow copy_;
};

} // namespace orb
