// Building the new-customer dialog's controls; the handlers are in Tnewcustomer.cpp.
#include "customers/entry/Tnewcustomer.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orb {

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
    Label1 = headingLabel(QStringLiteral("Label1"), QStringLiteral("添加客户信息"), this);
    top->addWidget(Label1);
    top->addStretch(1);
    auto button = [this, top](QPushButton*& member, const char* name, const char* text) {
        member = clickOnlyButton(QLatin1String(name), QString::fromUtf8(text), this);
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
    onUserChange(ComboBox3, this, &Tnewcustomer::ComboBox3Change);
    onUserChange(ComboBox9, this, &Tnewcustomer::ComboBox9Change);
    onUserChange(ComboBox1, this, &Tnewcustomer::ComboBox1Change);
    onUserChange(ComboBox34, this, &Tnewcustomer::ComboBox34Change);
    onUserChange(ComboBox13, this, &Tnewcustomer::ComboBox13Change);

    resize(scaledWindowSize({940, 640}, this));
}

namespace {

QToolButton* checkButton(const char* name, QWidget* parent)
{
    QToolButton* button = namedToolButton(QLatin1String(name), QStringLiteral("?"), parent);
    button->setToolTip(QStringLiteral("检查是否有重复"));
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

    Edit1 = namedLineEdit("Edit1", GroupBox1);
    SpeedButton2 = checkButton("SpeedButton2", GroupBox1);
    add("客户全称：", Edit1, SpeedButton2);
    Edit2 = namedLineEdit("Edit2", GroupBox1);
    SpeedButton3 = checkButton("SpeedButton3", GroupBox1);
    add("简称：", Edit2, SpeedButton3);
    Edit3 = namedLineEdit("Edit3", GroupBox1);
    add("负责人：", Edit3);
    ComboBox42 = namedComboBox("ComboBox42", GroupBox1);
    add("职务：", ComboBox42);
    Edit17 = namedLineEdit("Edit17", GroupBox1);
    SpeedButton4 = checkButton("SpeedButton4", GroupBox1);
    add("电话：", Edit17, SpeedButton4);
    Edit4 = namedLineEdit("Edit4", GroupBox1);
    add("传真：", Edit4);
    Edit25 = namedLineEdit("Edit25", GroupBox1);
    add("手机：", Edit25);
    Edit23 = namedLineEdit("Edit23", GroupBox1);
    add("邮编：", Edit23);
    Edit18 = namedLineEdit("Edit18", GroupBox1);
    SpeedButton5 = checkButton("SpeedButton5", GroupBox1);
    add("e-mail：", Edit18, SpeedButton5);
    Edit20 = namedLineEdit("Edit20", GroupBox1);
    SpeedButton6 = checkButton("SpeedButton6", GroupBox1);
    add("网址：", Edit20, SpeedButton6);
    Edit19 = namedLineEdit("Edit19", GroupBox1);
    add("地址：", Edit19);
    ComboBox1 = namedComboBox("ComboBox1", GroupBox1);
    ComboBox1->setMaxVisibleItems(20);
    add("地区：", ComboBox1);
    ComboBox34 = namedComboBox("ComboBox34", GroupBox1);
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
        QComboBox* box = namedComboBox(fieldBoxNames[i], GroupBox1);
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

    auto date = [this](QLineEdit*& edit, const char* name, DateButton*& picker,
                       const char* pickerName) {
        return dateField(edit, QLatin1String(name), picker, QLatin1String(pickerName), GroupBox2,
                         1);
    };
    auto put = [&](int row, int pair, const char* caption, QWidget* field) {
        grid->addWidget(captionLabel(QString::fromUtf8(caption), GroupBox2), row, pair * 2);
        grid->addWidget(field, row, pair * 2 + 1);
    };

    ComboBox3 = namedComboBox("ComboBox3", GroupBox2, false);
    ComboBox3->addItems({stepText(CustomerStep::Potential), stepText(CustomerStep::Closed)});
    put(0, 0, "交易状态：", ComboBox3);
    ComboBox8 = namedComboBox("ComboBox8", GroupBox2);
    put(0, 1, "跟踪进程：", ComboBox8);
    put(1, 0, "收集日期：", date(Edit21, "Edit21", DateTimePicker1, "DateTimePicker1"));
    ComboBox6 = namedComboBox("ComboBox6", GroupBox2);
    ComboBox6->setEnabled(false);
    put(1, 1, "收集人：", ComboBox6);
    put(2, 0, "开发日期：", date(Edit22, "Edit22", DateTimePicker2, "DateTimePicker2"));
    ComboBox7 = namedComboBox("ComboBox7", GroupBox2);
    ComboBox7->setEnabled(false);
    put(2, 1, "开发人：", ComboBox7);
    ComboBox9 = namedComboBox("ComboBox9", GroupBox2);
    put(3, 0, "跟踪曲线：", ComboBox9);
    put(3, 1, "回访日期：", date(Edit5, "Edit5", DateTimePicker3, "DateTimePicker3"));
    ComboBox11 = namedComboBox("ComboBox11", GroupBox2);
    put(4, 0, "迟访设定：", ComboBox11);
    ComboBox12 = namedComboBox("ComboBox12", GroupBox2);
    put(4, 1, "客户关系：", ComboBox12);
    ComboBox13 = namedComboBox("ComboBox13", GroupBox2);
    put(5, 0, "客户分类：", ComboBox13);
    ComboBox4 = namedComboBox("ComboBox4", GroupBox2);
    put(5, 1, "正在跟踪人：", ComboBox4);
    ComboBox5 = namedComboBox("ComboBox5", GroupBox2);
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
    Edit27 = namedLineEdit("Edit27", products);
    SpeedButton9 = appendButton(QStringLiteral("SpeedButton9"), products);
    ComboBox35 = namedComboBox("ComboBox35", products);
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
        QLineEdit* edit = namedLineEdit(editNames[i], GroupBox3);
        grid->addWidget(captionPair(caption, colon, GroupBox3), row, column);
        clueCaptions.append(caption);
        clueColons.append(colon);
        clueEdits.append(edit);
        if (i < 11) {
            QToolButton* button =
                appendButton(QStringLiteral("SpeedButton%1").arg(11 + i), GroupBox3);
            QComboBox* box = namedComboBox(QStringLiteral("ComboBox%1").arg(19 + i), GroupBox3);
            box->setMinimumWidth(scaledWidth(80, box));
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

} // namespace orb
