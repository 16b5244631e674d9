#include "customers/entry/Tnewcustomer.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/TDataModule1.h"
#include "core/data/AppContext.h"
#include "core/baseinfo/FieldCaption.h"
#include "customers/records/CustomerService.h"
#include "customers/entry/Tchecksame.h"
#include "platform/Clock.h"
#include "platform/ui/MessageBox.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/WindowPlacement.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace orb {

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(dateFormat) : QString();
}

QDate dateOf(const QLineEdit* edit)
{
    return QDate::fromString(trimmedText(edit->text()), dateFormat);
}

// Replaces a drop-down's list and keeps the text it shows.
void fillList(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void setText(QComboBox* box, const QString& text)
{
    if (box->isEditable()) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    } else {
        box->setCurrentIndex(box->findText(text));
    }
}

} // namespace

// --- Openers ----------------------------------------------------------------------------------

int openNewCustomer(QWidget* parent, const NewCustomerContext& context, NewCustomerMode mode)
{
    if (!context.db)
        return QDialog::Rejected;
    Tnewcustomer dialog(context, mode, parent);
    return dialog.exec();
}

NewCustomerContext newCustomerContext(AppContext& appContext)
{
    NewCustomerContext context;
    context.db = appContext.database();
    context.currentRep = appContext.session().currentRep();
    context.dataModule = &appContext.dataModule1();
    return context;
}

int openNewCustomer(QWidget* parent, AppContext& appContext, NewCustomerMode mode)
{
    const NewCustomerContext context = newCustomerContext(appContext);
    Database* db = context.db;
    if (!db)
        return QDialog::Rejected;
    try {
        // The button is disabled without the right; the action checks it again.
        if ((mode == NewCustomerMode::Toolbar || mode == NewCustomerMode::Console)
            && !NewCustomerEntry(*db, context.currentRep).mayAddCustomer())
            return QDialog::Rejected;
    } catch (const std::exception& e) {
        reportError(parent, e);
        return QDialog::Rejected;
    }
    return openNewCustomer(parent, context, mode);
}

// --- Date button ------------------------------------------------------------------------------

DateButton::DateButton(QWidget* parent)
    : QToolButton(parent)
    , date_(Clock::today())
{
    setText(QStringLiteral("▼"));
    setFixedWidth(22);
    connect(this, &QToolButton::clicked, this, &DateButton::dropCalendar);
}

void DateButton::pick(const QDate& date)
{
    date_ = date;
    Q_EMIT datePicked(date);
}

void DateButton::dropCalendar()
{
    QMenu menu(this);
    auto* calendar = new QCalendarWidget(&menu);
    calendar->setSelectedDate(date_);
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendar);
    menu.addAction(action);
    connect(calendar, &QCalendarWidget::clicked, &menu, [this, &menu](const QDate& date) {
        menu.close();
        pick(date);
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
}

// --- Dialog -----------------------------------------------------------------------------------

QString Tnewcustomer::caption() { return MessageBox::defaultCaption(); }
QString Tnewcustomer::savingCaption() { return caption() + QStringLiteral("----正在存入数据......"); }
QString Tnewcustomer::searchingCaption() { return caption() + QStringLiteral("----正在查找......"); }

Tnewcustomer::Tnewcustomer(const NewCustomerContext& context, NewCustomerMode mode,
                           QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , mode_(mode)
    , entry_(std::make_unique<NewCustomerEntry>(*context.db, context.currentRep))
    , ADOQuery33(std::make_unique<Dataset>(context.db, QStringLiteral("ADOQuery33")))
{
    setObjectName(QStringLiteral("newcustomer"));
    setWindowTitle(caption());
    buildForm();
    InputBehaviour::attach(this);
}

Tnewcustomer::~Tnewcustomer() = default;

void Tnewcustomer::buildForm()
{
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("添加客户信息"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    top->addWidget(Label1);
    top->addStretch(1);
    auto button = [this, top](QPushButton*& member, const char* name, const char* text) {
        member = new QPushButton(QString::fromUtf8(text), this);
        member->setObjectName(QString::fromLatin1(name));
        member->setAutoDefault(false);
        top->addWidget(member);
    };
    button(SpeedButton1, "SpeedButton1", "保存");
    button(SpeedButton7, "SpeedButton7", "添加");
    button(SpeedButton8, "SpeedButton8", "返回总台");
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("  客户信息  "));
    PageControl1->addTab(TabSheet2, QStringLiteral("  客户简介  "));
    root->addWidget(PageControl1, 1);

    auto* page = new QHBoxLayout(TabSheet1);
    page->addWidget(buildContactBox(), 5);
    auto* right = new QVBoxLayout;
    right->addWidget(buildTrackingBox());
    right->addWidget(buildClueBox(), 1);
    page->addLayout(right, 7);

    auto* memoPage = new QVBoxLayout(TabSheet2);
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    memoPage->addWidget(Memo1);

    Label_matlID = new QLabel(this);
    Label_matlID->setObjectName(QStringLiteral("Label_matlID"));
    Label_matlID->hide();
    Edit_checksame = new QLineEdit(this);
    Edit_checksame->setObjectName(QStringLiteral("Edit_checksame"));
    Edit_checksame->hide();
    Edit_key = new QLineEdit(this);
    Edit_key->setObjectName(QStringLiteral("Edit_key"));
    Edit_key->hide();

    connect(SpeedButton1, &QPushButton::clicked, this, &Tnewcustomer::SpeedButton1Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &Tnewcustomer::SpeedButton7Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &Tnewcustomer::SpeedButton8Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tnewcustomer::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tnewcustomer::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &Tnewcustomer::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &Tnewcustomer::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &Tnewcustomer::SpeedButton6Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &Tnewcustomer::SpeedButton9Click);
    for (int i = 0; i < clueButtons.size(); ++i) {
        connect(clueButtons[i], &QToolButton::clicked, this,
                [this, i] { appendChoice(clueBoxes[i], clueEdits[i]); });
    }

    // The handlers run on what the user does, never when the dialog writes a text itself.
    auto onUserChange = [this](QComboBox* box, void (Tnewcustomer::*handler)()) {
        connect(box, &QComboBox::activated, this, handler);
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::textEdited, this, handler);
    };
    onUserChange(ComboBox3, &Tnewcustomer::ComboBox3Change);
    onUserChange(ComboBox9, &Tnewcustomer::ComboBox9Change);
    onUserChange(ComboBox1, &Tnewcustomer::ComboBox1Change);
    onUserChange(ComboBox34, &Tnewcustomer::ComboBox34Change);
    onUserChange(ComboBox13, &Tnewcustomer::ComboBox13Change);

    auto pickInto = [this](DateButton* picker, QLineEdit* edit) {
        connect(picker, &DateButton::datePicked, this,
                [edit](const QDate& date) { edit->setText(dateText(date)); });
    };
    pickInto(DateTimePicker1, Edit21);
    pickInto(DateTimePicker2, Edit22);
    pickInto(DateTimePicker3, Edit5);

    resize(940, 640);
}

namespace {

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox* comboBox(const char* name, QWidget* parent, bool editable = true)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QToolButton* checkButton(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("?"));
    button->setToolTip(QStringLiteral("检查是否有重复"));
    return button;
}

// A user-defined field's caption with its colon right beside it.
QWidget* captionPair(QLabel* caption, QLabel* colon, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addStretch(1);
    caption->setParent(pair);
    colon->setParent(pair);
    line->addWidget(caption);
    line->addWidget(colon);
    return pair;
}

QToolButton* appendButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("<<"));
    return button;
}

} // namespace

QWidget* Tnewcustomer::buildContactBox()
{
    GroupBox1 = new QGroupBox(TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->setVerticalSpacing(3);
    int row = 0;
    auto add = [&](const char* caption, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(captionLabel(QString::fromUtf8(caption), GroupBox1), row, 0, 1, 2);
        if (extra) {
            grid->addWidget(field, row, 2);
            grid->addWidget(extra, row, 3);
        } else {
            grid->addWidget(field, row, 2, 1, 2);
        }
        ++row;
    };

    Edit1 = lineEdit("Edit1", GroupBox1);
    SpeedButton2 = checkButton("SpeedButton2", GroupBox1);
    add("客户全称：", Edit1, SpeedButton2);
    Edit2 = lineEdit("Edit2", GroupBox1);
    SpeedButton3 = checkButton("SpeedButton3", GroupBox1);
    add("简称：", Edit2, SpeedButton3);
    Edit3 = lineEdit("Edit3", GroupBox1);
    add("负责人：", Edit3);
    ComboBox42 = comboBox("ComboBox42", GroupBox1);
    add("职务：", ComboBox42);
    Edit17 = lineEdit("Edit17", GroupBox1);
    SpeedButton4 = checkButton("SpeedButton4", GroupBox1);
    add("电话：", Edit17, SpeedButton4);
    Edit4 = lineEdit("Edit4", GroupBox1);
    add("传真：", Edit4);
    Edit25 = lineEdit("Edit25", GroupBox1);
    add("手机：", Edit25);
    Edit23 = lineEdit("Edit23", GroupBox1);
    add("邮编：", Edit23);
    Edit18 = lineEdit("Edit18", GroupBox1);
    SpeedButton5 = checkButton("SpeedButton5", GroupBox1);
    add("e-mail：", Edit18, SpeedButton5);
    Edit20 = lineEdit("Edit20", GroupBox1);
    SpeedButton6 = checkButton("SpeedButton6", GroupBox1);
    add("网址：", Edit20, SpeedButton6);
    Edit19 = lineEdit("Edit19", GroupBox1);
    add("地址：", Edit19);
    ComboBox1 = comboBox("ComboBox1", GroupBox1);
    ComboBox1->setMaxVisibleItems(20);
    add("地区：", ComboBox1);
    ComboBox34 = comboBox("ComboBox34", GroupBox1);
    add("行业：", ComboBox34);

    static const char* const fieldBoxNames[] = {"ComboBox33", "ComboBox32", "ComboBox31",
                                                "ComboBox10", "ComboBox14", "ComboBox15",
                                                "ComboBox16", "ComboBox17", "ComboBox30",
                                                "ComboBox2"};
    for (int i = 0; i < 10; ++i) {
        auto* caption = new QLabel(GroupBox1);
        caption->setObjectName(QStringLiteral("LabelC%1").arg(i + 1));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* colon = new QLabel(QStringLiteral("："), GroupBox1);
        colon->setObjectName(QStringLiteral("LabelC%1Colon").arg(i + 1));
        QComboBox* box = comboBox(fieldBoxNames[i], GroupBox1);
        grid->addWidget(captionPair(caption, colon, GroupBox1), row, 0, 1, 2);
        grid->addWidget(box, row, 2, 1, 2);
        ++row;
        fieldCaptions.append(caption);
        fieldColons.append(colon);
        fieldBoxes.append(box);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);
    return GroupBox1;
}

QWidget* Tnewcustomer::buildTrackingBox()
{
    GroupBox2 = new QGroupBox(TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* grid = new QGridLayout(GroupBox2);
    grid->setVerticalSpacing(3);

    auto dateField = [this](QLineEdit*& edit, const char* name, DateButton*& picker,
                            const char* pickerName) {
        auto* holder = new QWidget(GroupBox2);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(1);
        edit = lineEdit(name, holder);
        edit->setReadOnly(true);
        picker = new DateButton(holder);
        picker->setObjectName(QString::fromLatin1(pickerName));
        line->addWidget(edit, 1);
        line->addWidget(picker);
        return holder;
    };
    auto put = [&](int row, int pair, const char* caption, QWidget* field) {
        grid->addWidget(captionLabel(QString::fromUtf8(caption), GroupBox2), row, pair * 2);
        grid->addWidget(field, row, pair * 2 + 1);
    };

    ComboBox3 = comboBox("ComboBox3", GroupBox2, false);
    ComboBox3->addItems({stepText(CustomerStep::Potential), stepText(CustomerStep::Closed)});
    put(0, 0, "交易状态：", ComboBox3);
    ComboBox8 = comboBox("ComboBox8", GroupBox2);
    put(0, 1, "跟踪进程：", ComboBox8);
    put(1, 0, "收集日期：", dateField(Edit21, "Edit21", DateTimePicker1, "DateTimePicker1"));
    ComboBox6 = comboBox("ComboBox6", GroupBox2);
    ComboBox6->setEnabled(false);
    put(1, 1, "收集人：", ComboBox6);
    put(2, 0, "开发日期：", dateField(Edit22, "Edit22", DateTimePicker2, "DateTimePicker2"));
    ComboBox7 = comboBox("ComboBox7", GroupBox2);
    ComboBox7->setEnabled(false);
    put(2, 1, "开发人：", ComboBox7);
    ComboBox9 = comboBox("ComboBox9", GroupBox2);
    put(3, 0, "跟踪曲线：", ComboBox9);
    put(3, 1, "回访日期：", dateField(Edit5, "Edit5", DateTimePicker3, "DateTimePicker3"));
    ComboBox11 = comboBox("ComboBox11", GroupBox2);
    put(4, 0, "迟访设定：", ComboBox11);
    ComboBox12 = comboBox("ComboBox12", GroupBox2);
    put(4, 1, "客户关系：", ComboBox12);
    ComboBox13 = comboBox("ComboBox13", GroupBox2);
    put(5, 0, "客户分类：", ComboBox13);
    ComboBox4 = comboBox("ComboBox4", GroupBox2);
    put(5, 1, "正在跟踪人：", ComboBox4);
    ComboBox5 = comboBox("ComboBox5", GroupBox2);
    ComboBox5->setEnabled(false);
    ComboBox5->hide();

    auto* types = new QWidget(GroupBox2);
    auto* typeLine = new QHBoxLayout(types);
    typeLine->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("个人跟踪"), types);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("协同跟踪"), types);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("储备"), types);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    typeLine->addWidget(RadioButton1);
    typeLine->addWidget(RadioButton2);
    typeLine->addWidget(RadioButton3);
    typeLine->addStretch(1);
    grid->addWidget(captionLabel(QStringLiteral("客户跟踪类型："), GroupBox2), 6, 0);
    grid->addWidget(types, 6, 1, 1, 3);

    auto* products = new QWidget(GroupBox2);
    auto* productLine = new QHBoxLayout(products);
    productLine->setContentsMargins(0, 0, 0, 0);
    productLine->setSpacing(1);
    Edit27 = lineEdit("Edit27", products);
    SpeedButton9 = appendButton(QStringLiteral("SpeedButton9"), products);
    ComboBox35 = comboBox("ComboBox35", products);
    productLine->addWidget(Edit27, 3);
    productLine->addWidget(SpeedButton9);
    productLine->addWidget(ComboBox35, 2);
    grid->addWidget(captionLabel(QStringLiteral("客户意向产品："), GroupBox2), 7, 0);
    grid->addWidget(products, 7, 1, 1, 3);

    Memo6 = new QPlainTextEdit(GroupBox2);
    Memo6->setObjectName(QStringLiteral("Memo6"));
    Memo6->setFixedHeight(48);
    auto* memoCaption = captionLabel(QStringLiteral("开发留言："), GroupBox2);
    memoCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoCaption, 8, 0);
    grid->addWidget(Memo6, 8, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return GroupBox2;
}

QWidget* Tnewcustomer::buildClueBox()
{
    GroupBox3 = new QGroupBox(QStringLiteral("客户线索"), TabSheet1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* grid = new QGridLayout(GroupBox3);
    grid->setVerticalSpacing(3);
    static const char* const editNames[] = {"Edit6",  "Edit7",  "Edit8",  "Edit9",
                                            "Edit10", "Edit11", "Edit12", "Edit13",
                                            "Edit16", "Edit15", "Edit14", "Edit24"};
    for (int i = 0; i < 12; ++i) {
        const int row = i % 6;
        const int column = (i / 6) * 4;
        auto* caption = new QLabel(GroupBox3);
        caption->setObjectName(QStringLiteral("LabelM%1").arg(i + 1));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* colon = new QLabel(QStringLiteral("："), GroupBox3);
        colon->setObjectName(QStringLiteral("LabelM%1Colon").arg(i + 1));
        QLineEdit* edit = lineEdit(editNames[i], GroupBox3);
        grid->addWidget(captionPair(caption, colon, GroupBox3), row, column);
        clueCaptions.append(caption);
        clueColons.append(colon);
        clueEdits.append(edit);
        if (i < 11) {
            QToolButton* button =
                appendButton(QStringLiteral("SpeedButton%1").arg(11 + i), GroupBox3);
            QComboBox* box = comboBox(QStringLiteral("ComboBox%1").arg(19 + i).toLatin1().constData(),
                                      GroupBox3);
            box->setMinimumWidth(80);
            grid->addWidget(edit, row, column + 1);
            grid->addWidget(button, row, column + 2);
            grid->addWidget(box, row, column + 3);
            clueButtons.append(button);
            clueBoxes.append(box);
        } else {
            grid->addWidget(edit, row, column + 1, 1, 3);
        }
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 3);
    grid->setColumnStretch(7, 2);
    grid->setRowStretch(6, 1);
    return GroupBox3;
}

void Tnewcustomer::setVisible(bool visible)
{
    // The presets go in before the window appears, so that its first layout fits them.
    if (visible && !shown_) {
        shown_ = true;
        FormShow();
        centreOnDesktop(this);
    }
    QDialog::setVisible(visible);
}

void Tnewcustomer::FormShow()
{
    const QDate today = Clock::today();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    DateTimePicker3->setDate(today);
    try {
        fillLists();
        applyCaptions();
        if (mode_ == NewCustomerMode::RawData) {
            Label_matlID->setText(QString::number(context_.matlID));
            const std::optional<NewCustomerForm> raw = entry_->fromRawData(context_.matlID, today);
            clearForAnotherCustomer();
            if (raw) {
                NewCustomerForm form = *raw;
                form.backdate = entry_->backdateFor(defaultCurve(), today);
                showFormValues(form);
            }
        } else {
            clearForAnotherCustomer();
        }
        ComboBox4->setEnabled(entry_->mayChooseTrackingRep());
        pickByCreator();
        if (mode_ == NewCustomerMode::RawData) {
            // Which copied value the rules test depends on the kind the rules were set up with;
            // the category is still empty here.
            Handover handover(*context_.db);
            const std::optional<CustomerCriterion> kind = handover.customerCriterionKind();
            if (kind == CustomerCriterion::Region)
                pickByCriterion(*kind, ComboBox1->currentText());
            else if (kind == CustomerCriterion::Industry)
                pickByCriterion(*kind, ComboBox34->currentText());
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    if (mode_ != NewCustomerMode::RawData)
        Edit1->setFocus();
}

void Tnewcustomer::fillLists()
{
    Database& db = *context_.db;
    fillList(ComboBox9, entry_->curveTitles());
    fillList(ComboBox1, loadRegionList(db));
    fillList(ComboBox42, loadOptionList(db, QStringLiteral("职务")));
    fillList(ComboBox8, loadOptionList(db, QStringLiteral("跟踪进程")));
    fillList(ComboBox11, loadOptionList(db, QStringLiteral("迟访设定")));
    fillList(ComboBox12, loadOptionList(db, QStringLiteral("客户关系")));
    fillList(ComboBox13, loadOptionList(db, QStringLiteral("客户分类")));
    fillList(ComboBox34, loadOptionList(db, QStringLiteral("相关行业")));
    fillList(ComboBox35, entry_->productNames());
    fillList(ComboBox4, entry_->trackingReps());
}

void Tnewcustomer::applyCaptions()
{
    Database& db = *context_.db;
    const UserCaptions captions = readUserCaptions(db);
    for (int i = 0; i < fieldBoxes.size(); ++i) {
        fieldBoxes[i]->clear();
        FieldCompanions companions;
        companions.controls = {fieldBoxes[i], fieldColons[i]};
        companions.valueList = fieldBoxes[i];
        applyFieldCaption(db, captions, QStringLiteral("c%1").arg(i + 1), fieldCaptions[i],
                          companions);
        fieldBoxes[i]->setCurrentIndex(-1);
    }
    for (int i = 0; i < clueEdits.size(); ++i) {
        FieldCompanions companions;
        companions.controls = {clueEdits[i], clueColons[i]};
        if (i < clueBoxes.size()) {
            clueBoxes[i]->clear();
            companions.controls.append(clueBoxes[i]);
            companions.controls.append(clueButtons[i]);
            companions.valueList = clueBoxes[i];
        }
        applyFieldCaption(db, captions, QStringLiteral("m%1").arg(i + 1), clueCaptions[i],
                          companions);
        if (i < clueBoxes.size())
            clueBoxes[i]->setCurrentIndex(-1);
    }
}

void Tnewcustomer::clearForAnotherCustomer()
{
    newCustomerInsertMode = 1;
    inserted_.reset();
    Edit_checksame->setText(QStringLiteral("0"));
    Edit_key->clear();
    const QDate today = Clock::today();
    NewCustomerForm form = entry_->blankForm(today);
    form.backdate = entry_->backdateFor(defaultCurve(), today);
    showFormValues(form);
    ComboBox35->setCurrentIndex(-1);
    for (QComboBox* box : std::as_const(clueBoxes))
        box->setCurrentIndex(-1);
    PageControl1->setCurrentIndex(0);
}

void Tnewcustomer::showFormValues(const NewCustomerForm& form)
{
    Edit1->setText(form.namefull);
    Edit2->setText(form.nameshort);
    Edit3->setText(form.keyman);
    setText(ComboBox42, form.keytitle);
    Edit17->setText(form.tel);
    Edit4->setText(form.fax);
    Edit25->setText(form.mobile);
    Edit23->setText(form.postcode);
    Edit18->setText(form.email);
    Edit20->setText(form.website);
    Edit19->setText(form.address);
    setText(ComboBox1, form.city);
    setText(ComboBox34, form.calling);
    for (int i = 0; i < fieldBoxes.size(); ++i)
        setText(fieldBoxes[i], form.fields.value(i));
    setText(ComboBox3, form.step);
    setText(ComboBox8, form.followstep);
    Edit21->setText(dateText(form.collectdate));
    Edit22->setText(dateText(form.devpdate));
    setText(ComboBox7, form.devpman);
    setText(ComboBox6, form.collectman);
    setText(ComboBox9, form.followset);
    Edit5->setText(dateText(form.backdate));
    setText(ComboBox11, form.lateset);
    setText(ComboBox4, form.trackingRep);
    setText(ComboBox12, form.relation);
    setText(ComboBox13, form.sort);
    setText(ComboBox5, form.lastman);
    Edit27->setText(form.products);
    RadioButton1->setChecked(form.tracking == TrackingType::Personal);
    RadioButton2->setChecked(form.tracking == TrackingType::Shared);
    RadioButton3->setChecked(form.tracking == TrackingType::Reserve);
    Memo6->setPlainText(form.devpsay);
    for (int i = 0; i < clueEdits.size(); ++i)
        clueEdits[i]->setText(form.clues.value(i));
    Memo1->setPlainText(form.resume);
}

NewCustomerForm Tnewcustomer::formValues() const
{
    NewCustomerForm form;
    form.namefull = Edit1->text();
    form.nameshort = Edit2->text();
    form.keyman = Edit3->text();
    form.keytitle = ComboBox42->currentText();
    form.tel = Edit17->text();
    form.fax = Edit4->text();
    form.mobile = Edit25->text();
    form.postcode = Edit23->text();
    form.email = Edit18->text();
    form.website = Edit20->text();
    form.address = Edit19->text();
    form.city = ComboBox1->currentText();
    form.calling = ComboBox34->currentText();
    for (QComboBox* box : fieldBoxes)
        form.fields.append(box->currentText());
    form.step = ComboBox3->currentText();
    form.followstep = ComboBox8->currentText();
    form.collectdate = dateOf(Edit21);
    form.devpdate = dateOf(Edit22);
    form.devpman = ComboBox7->currentText();
    form.collectman = ComboBox6->currentText();
    form.followset = ComboBox9->currentText();
    form.backdate = dateOf(Edit5);
    form.lateset = ComboBox11->currentText();
    form.trackingRep = ComboBox4->currentText();
    form.relation = ComboBox12->currentText();
    form.sort = ComboBox13->currentText();
    form.lastman = ComboBox5->currentText();
    form.products = Edit27->text();
    form.tracking = RadioButton2->isChecked()   ? TrackingType::Shared
                    : RadioButton3->isChecked() ? TrackingType::Reserve
                                                : TrackingType::Personal;
    form.devpsay = Memo6->toPlainText();
    for (QLineEdit* edit : clueEdits)
        form.clues.append(edit->text());
    form.resume = Memo1->toPlainText();
    return form;
}

void Tnewcustomer::pickByCreator()
{
    Handover handover(*context_.db);
    setText(ComboBox4, handover.pickByCreator(HandoverKind::Customer, context_.currentRep.trimmed()));
}

void Tnewcustomer::pickByCriterion(CustomerCriterion changed, const QString& value)
{
    try {
        Handover handover(*context_.db);
        const std::optional<QString> target = handover.pickByCriterion(
            HandoverKind::Customer, context_.currentRep.trimmed(), trimmedText(value), changed);
        if (target)
            setText(ComboBox4, *target);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcustomer::ComboBox1Change()
{
    pickByCriterion(CustomerCriterion::Region, ComboBox1->currentText());
}

void Tnewcustomer::ComboBox34Change()
{
    pickByCriterion(CustomerCriterion::Industry, ComboBox34->currentText());
}

void Tnewcustomer::ComboBox13Change()
{
    pickByCriterion(CustomerCriterion::Category, ComboBox13->currentText());
}

void Tnewcustomer::ComboBox3Change()
{
    if (const std::optional<CustomerStep> step = stepFromText(ComboBox3->currentText()))
        setText(ComboBox12, relationForStep(*step));
}

void Tnewcustomer::ComboBox9Change()
{
    try {
        Edit5->setText(dateText(entry_->backdateFor(ComboBox9->currentText(), Clock::today())));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcustomer::appendChoice(QComboBox* from, QLineEdit* to)
{
    const QString choice = trimmedText(from->currentText());
    if (choice.isEmpty())
        return;
    if (to->text().isEmpty())
        to->setText(from->currentText());
    else
        to->setText(trimmedText(to->text()) + QStringLiteral(",") + from->currentText());
}

void Tnewcustomer::SpeedButton9Click()
{
    appendChoice(ComboBox35, Edit27);
}

void Tnewcustomer::SpeedButton1Click()
{
    BusyCaption busy(this, savingCaption());
    try {
        ReviewRequest review;
        review.requested = Edit_checksame->text() == QStringLiteral("1");
        review.namefull = Edit_key->text();
        const NewCustomerEntry::SaveResult result =
            entry_->save(formValues(), mode_, context_.matlID, review,
                         newCustomerInsertMode == 0 ? inserted_ : std::nullopt, Clock::now());
        switch (result.outcome) {
        case NewCustomerEntry::SaveResult::Outcome::Refused:
            MessageBox::information(this, result.message);
            return;
        case NewCustomerEntry::SaveResult::Outcome::Updated:
            return;
        case NewCustomerEntry::SaveResult::Outcome::Inserted:
            break;
        }
        inserted_ = result.custID;
        newCustomerInsertMode = 0;
        if (result.reminders > 0 && context_.dataModule && context_.dataModule->connected()
            && context_.dataModule->timewarn().isOpen()) {
            context_.dataModule->timewarn().open();
        }
        MessageBox::information(this, result.message);
    } catch (const std::exception& e) {
        // Nothing was written; the form keeps what was typed for another try.
        reportError(this, e);
    }
}

void Tnewcustomer::SpeedButton7Click()
{
    clearForAnotherCustomer();
    try {
        pickByCreator();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    Edit1->setFocus();
}

void Tnewcustomer::SpeedButton8Click()
{
    close();
}

void Tnewcustomer::checkDuplicates(DuplicateField field, QLineEdit* edit)
{
    try {
        DuplicateCheckPlan plan;
        {
            BusyCaption busy(this, searchingCaption());
            plan = DuplicateCheck::plan(*context_.db, field, edit->text());
            if (plan.outcome == DuplicateCheckPlan::Outcome::Search)
                ADOQuery33->open(plan.sql, {plan.pattern});
            if (plan.outcome == DuplicateCheckPlan::Outcome::Refused) {
                MessageBox::information(this, plan.message);
                return;
            }
            if (plan.outcome == DuplicateCheckPlan::Outcome::Silent)
                return;
            if (ADOQuery33->isEmpty()) {
                MessageBox::information(this, DuplicateCheck::noMatchMessage(field));
                return;
            }
        }
        Tchecksame list(*ADOQuery33, field, context_.currentRep, this);
        list.setApplyHandler([this] {
            Edit_checksame->setText(QStringLiteral("1"));
            Edit_key->setText(trimmedText(Edit1->text()));
        });
        list.exec();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcustomer::SpeedButton2Click() { checkDuplicates(DuplicateField::FullName, Edit1); }
void Tnewcustomer::SpeedButton3Click() { checkDuplicates(DuplicateField::ShortName, Edit2); }
void Tnewcustomer::SpeedButton4Click() { checkDuplicates(DuplicateField::Telephone, Edit17); }
void Tnewcustomer::SpeedButton5Click() { checkDuplicates(DuplicateField::Email, Edit18); }
void Tnewcustomer::SpeedButton6Click() { checkDuplicates(DuplicateField::Website, Edit20); }

void Tnewcustomer::done(int result)
{
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void Tnewcustomer::FormClose()
{
    try {
        switch (mode_) {
        case NewCustomerMode::RawData:
        case NewCustomerMode::Console:
            if (context_.refreshOpener)
                context_.refreshOpener();
            break;
        case NewCustomerMode::Contact:
        case NewCustomerMode::Opportunity:
        case NewCustomerMode::Order:
            if (context_.refillCustomerNames)
                context_.refillCustomerNames(entry_->lookupScopeNames());
            break;
        case NewCustomerMode::Toolbar:
            break;
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

} // namespace orb
