#include "core/UsersPage.h"

#include "core/Login.h"
#include "core/MainPanel.h"
#include "core/Navigator.h"
#include "core/OptionLists.h"
#include "core/Rights.h"
#include "core/TDataModule1.h"
#include "core/Tmain.h"
#include "core/Tuserchangeform.h"
#include "platform/MessageBox.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace orb {

namespace users {

QString saveMessage()
{
    return QStringLiteral("所有的修改要到系统重新启动才能生效。");
}

QString copiedMessage()
{
    return QStringLiteral("已成功复制了一个新用户,新用户的用户名为空");
}

QString deleteQuestion()
{
    return QStringLiteral("确定要删除当前记录吗");
}

QString deleteCaption()
{
    return QStringLiteral("删除记录");
}

QString incompleteMessage()
{
    return QStringLiteral("新用户的用户名、密码和销售代表都不能为空。");
}

QString selfDeleteMessage()
{
    return QStringLiteral("不能删除当前登陆的用户。");
}

QString lastAdminMessage()
{
    return QStringLiteral("这是最后一个有用户权限的用户，不能删除。");
}

QStringList copiedColumns(const QStringList& usersColumns)
{
    static const QStringList kept = {QStringLiteral("userid"),    QStringLiteral("username"),
                                     QStringLiteral("xsdb"),      QStringLiteral("password"),
                                     QStringLiteral("phoneuser"), QStringLiteral("phonepass")};
    QStringList out;
    for (const QString& column : usersColumns) {
        if (!kept.contains(column.toLower()))
            out << column;
    }
    return out;
}

QString deleteRefusal(Database& db, qint64 userId, qint64 loggedInUserId)
{
    if (userId == loggedInUserId)
        return selfDeleteMessage();
    const bool manages = toBool(
        db.scalar(QStringLiteral("SELECT e1 FROM users WHERE userID = ?"), {userId}));
    if (!manages)
        return {};
    const qint64 others =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE e1 = 1 AND userID <> ?"),
                  {userId})
            .toLongLong();
    return others == 0 ? lastAdminMessage() : QString();
}

} // namespace users

namespace {

const QString listSql = QStringLiteral("SELECT * FROM users ORDER BY add2, add3, userID");

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox* comboBox(QWidget* parent, const char* name, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(68);
    return b;
}

} // namespace

UsersPage::UsersPage(Tmain& main, TDataModule1& dataModule1, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , dataModule1_(dataModule1)
{
    setObjectName(QStringLiteral("Panel_users"));
    renameDialog_ = [this](QWidget* owner, Database& db, qint64 userId) {
        Tuserchangeform dialog(db, userId, owner);
        dialog.exec();
    };

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // The users list.
    DBGridEh19 = new DataGrid(this);
    DBGridEh19->setObjectName(QStringLiteral("DBGridEh19"));
    DBGridEh19->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh19->setFixedWidth(224);
    const QColor purple = colourFromBgr(8388736);
    GridColumn number;
    number.field = QStringLiteral("userID");
    number.title = QStringLiteral("序");
    number.width = 20;
    number.rowNumber = true;
    number.foreground = purple;
    number.titleForeground = purple;
    GridColumn group1;
    group1.field = QStringLiteral("add2");
    group1.title = QStringLiteral("一级分组");
    group1.width = 55;
    group1.footer = GridFooter::fixedText(QStringLiteral("用户数:"));
    GridColumn group2;
    group2.field = QStringLiteral("add3");
    group2.title = QStringLiteral("二级分组");
    group2.width = 55;
    group2.footer = GridFooter::count();
    GridColumn name;
    name.field = QStringLiteral("username");
    name.title = QStringLiteral("用户名");
    name.width = 73;
    name.foreground = colourFromBgr(8388608); // navy
    name.background = colourFromBgr(13822463);
    DBGridEh19->setColumns({number, group1, group2, name});
    DBGridEh19->setCellStyler([](const CellContext& cell, CellStyle& style) {
        if (cell.column == 3)
            style.bold = true;
    });
    DBGridEh19->setDataModel(&users());
    layout->addWidget(DBGridEh19);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);

    // The user's fields.
    auto* identity = new QGroupBox(QStringLiteral("用户名与密码设置"), this);
    identity->setObjectName(QStringLiteral("GroupBox_user"));
    auto* form = new QGridLayout(identity);
    DBEdit_username = lineEdit(identity, "DBEdit_username");
    Edit_password = lineEdit(identity, "Edit_password");
    Edit_password->setEchoMode(QLineEdit::Password);
    DBEdit_xsdb = lineEdit(identity, "DBEdit_xsdb");
    DBComboBox5 = comboBox(identity, "DBComboBox5", true);
    DBComboBox6 = comboBox(identity, "DBComboBox6", true);
    DBComboBox_add1 = comboBox(identity, "DBComboBox_add1", false);
    DBComboBox_add1->addItems({QStringLiteral("个人"), QStringLiteral("全部")});
    auto label = [identity](const char* text) { return new QLabel(QString::fromUtf8(text), identity); };
    form->addWidget(label("用户名："), 0, 0);
    form->addWidget(DBEdit_username, 0, 1);
    form->addWidget(label("密码："), 0, 2);
    form->addWidget(Edit_password, 0, 3);
    form->addWidget(label("销售代表："), 1, 0);
    form->addWidget(DBEdit_xsdb, 1, 1);
    form->addWidget(label("查找客户:"), 1, 2);
    form->addWidget(DBComboBox_add1, 1, 3);
    form->addWidget(label("一级分组："), 2, 0);
    form->addWidget(DBComboBox5, 2, 1);
    form->addWidget(label("二级分组："), 2, 2);
    form->addWidget(DBComboBox6, 2, 3);
    right->addWidget(identity);

    // The rights, panel by panel.
    auto* rightsBox = new QGroupBox(QStringLiteral("操作权限设置"), this);
    rightsBox->setObjectName(QStringLiteral("GroupBox_rights"));
    auto* rightsLayout = new QVBoxLayout(rightsBox);
    rightsLayout->setContentsMargins(2, 2, 2, 2);
    auto* scroll = new QScrollArea(rightsBox);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panels = new QWidget(scroll);
    auto* panelsLayout = new QVBoxLayout(panels);
    for (const RightPanel panel : rightPanels()) {
        auto* box = new QGroupBox(rightPanelTitle(panel), panels);
        box->setObjectName(QStringLiteral("GroupBox_rights%1").arg(int(panel) + 1));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(1);
        grid->setHorizontalSpacing(2);
        int n = 0;
        for (const RightDef& def : rightDefs()) {
            if (def.panel != panel)
                continue;
            auto* check = new QCheckBox(def.caption, box);
            check->setObjectName(QStringLiteral("DBCheckBox_") + def.column);
            grid->addWidget(check, n / 2, n % 2);
            rightBoxes.insert(def.column, check);
            const QString column = def.column;
            connect(check, &QCheckBox::clicked, this, [this, column](bool on) {
                if (users().currentRow() >= 0)
                    users().setField(column, on ? 1 : 0);
            });
            ++n;
        }
        panelsLayout->addWidget(box);
    }
    panelsLayout->addStretch(1);
    scroll->setWidget(panels);
    rightsLayout->addWidget(scroll);
    right->addWidget(rightsBox, 1);

    auto* buttons = new QHBoxLayout;
    SpeedButton_useradd = button(this, "SpeedButton_useradd", "添加");
    SpeedButton_usersave = button(this, "SpeedButton_usersave", "保存");
    SpeedButton_userdelete = button(this, "SpeedButton_userdelete", "删除");
    SpeedButton_usercopy = button(this, "SpeedButton_usercopy", "复制");
    SpeedButton_userchange = button(this, "SpeedButton_userchange", "用户变更");
    buttons->addStretch(1);
    for (QPushButton* b : {SpeedButton_useradd, SpeedButton_usersave, SpeedButton_userdelete,
                           SpeedButton_usercopy, SpeedButton_userchange})
        buttons->addWidget(b);
    right->addLayout(buttons);

    connect(SpeedButton_useradd, &QPushButton::clicked, this, &UsersPage::addClick);
    connect(SpeedButton_usersave, &QPushButton::clicked, this, &UsersPage::saveClick);
    connect(SpeedButton_userdelete, &QPushButton::clicked, this, &UsersPage::deleteClick);
    connect(SpeedButton_usercopy, &QPushButton::clicked, this, &UsersPage::copyClick);
    connect(SpeedButton_userchange, &QPushButton::clicked, this, &UsersPage::changeClick);

    // Every field edits the list's current row, on the user's edits only.
    auto bindText = [this](QLineEdit* edit, const QString& column) {
        connect(edit, &QLineEdit::textEdited, this, [this, column](const QString& text) {
            if (users().currentRow() >= 0)
                users().setField(column, text);
        });
    };
    bindText(DBEdit_username, QStringLiteral("username"));
    bindText(DBEdit_xsdb, QStringLiteral("xsdb"));
    auto bindCombo = [this](QComboBox* box, const QString& column) {
        auto write = [this, box, column] {
            if (users().currentRow() >= 0)
                users().setField(column, box->currentText());
        };
        connect(box, &QComboBox::activated, this, write);
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::textEdited, this, write);
    };
    bindCombo(DBComboBox5, QStringLiteral("add2"));
    bindCombo(DBComboBox6, QStringLiteral("add3"));
    bindCombo(DBComboBox_add1, QStringLiteral("add1"));

    connect(&users(), &Dataset::currentRowChanged, this, &UsersPage::showRow);
    connect(&users(), &QAbstractItemModel::modelReset, this, &UsersPage::showRow);

    setIdentityEditable(false);
    showRow();
}

Dataset& UsersPage::users() const
{
    return dataModule1_.ADOQuery20();
}

Database* UsersPage::database() const
{
    return dataModule1_.ADOConnection1();
}

bool UsersPage::allowed() const
{
    if (!database())
        return false;
    try {
        return hasRight(main_, QStringLiteral("e1"));
    } catch (const std::logic_error&) {
        return false; // no login on this window
    }
}

void UsersPage::reload(const QString& sql)
{
    try {
        users().open(sql);
    } catch (const DbError& e) {
        MessageBox::error(&main_, e.message());
    }
}

void UsersPage::setIdentityEditable(bool editable)
{
    for (QLineEdit* edit : {DBEdit_username, Edit_password, DBEdit_xsdb})
        edit->setReadOnly(!editable);
}

void UsersPage::showRow()
{
    Dataset& list = users();
    const bool row = list.isOpen() && list.currentRow() >= 0;
    auto text = [&](const char* field) {
        return row ? list.field(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    const QList<QWidget*> fields = {DBEdit_username, Edit_password, DBEdit_xsdb,
                                    DBComboBox5,     DBComboBox6,   DBComboBox_add1};
    std::vector<QSignalBlocker> quiet;
    quiet.reserve(fields.size());
    for (QWidget* w : fields)
        quiet.emplace_back(w);
    DBEdit_username->setText(text("username"));
    DBEdit_xsdb->setText(text("xsdb"));
    Edit_password->clear(); // the stored password is a hash and is never shown
    DBComboBox5->setEditText(text("add2"));
    DBComboBox6->setEditText(text("add3"));
    DBComboBox_add1->setCurrentIndex(DBComboBox_add1->findText(text("add1")));
    for (auto it = rightBoxes.constBegin(); it != rightBoxes.constEnd(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(row && toBool(list.field(it.key())));
    }
}

void UsersPage::fillGroupBoxes()
{
    Database* db = database();
    if (!db)
        return;
    try {
        const QStringList first = loadOptionList(*db, QStringLiteral("一级分组"));
        const QStringList second = loadOptionList(*db, QStringLiteral("二级分组"));
        for (const auto& [box, items] : {std::pair{DBComboBox5, first}, std::pair{DBComboBox6, second}}) {
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(items);
        }
    } catch (const DbError& e) {
        MessageBox::error(&main_, e.message());
    }
    showRow();
}

void UsersPage::panelOpened()
{
    hide();
    fillGroupBoxes();
}

void UsersPage::open()
{
    if (!allowed())
        return;
    show();
    raise();
    setIdentityEditable(false);
    reload(listSql);
}

void UsersPage::addClick()
{
    if (!allowed())
        return;
    reload(QStringLiteral("SELECT * FROM users ORDER BY userID"));
    Dataset& list = users();
    if (!list.isOpen() || !list.insert())
        return;
    for (const QString& right : newUserRights())
        list.setField(right, 1);
    list.setField(QStringLiteral("add1"), QStringLiteral("个人"));
    list.setField(QStringLiteral("add2"), QString());
    list.setField(QStringLiteral("add3"), QString());
    if (!list.post())
        return;
    setIdentityEditable(true);
    showRow();
}

void UsersPage::saveClick()
{
    if (!allowed())
        return;
    Dataset& list = users();
    if (!list.isOpen() || list.currentRow() < 0)
        return;

    const QString name = DBEdit_username->text().trimmed();
    const QString rep = DBEdit_xsdb->text().trimmed();
    const QString password = Edit_password->text().trimmed();
    // A copy becomes a user only with a name, a rep name and a password of its own.
    if (list.state() == Dataset::State::Insert
        && (name.isEmpty() || rep.isEmpty() || password.isEmpty())) {
        MessageBox::warning(&main_, users::incompleteMessage());
        return;
    }
    if (list.state() == Dataset::State::Browse && !list.edit())
        return;
    if (!DBEdit_username->isReadOnly()) {
        list.setField(QStringLiteral("username"), name);
        list.setField(QStringLiteral("xsdb"), rep);
    }
    if (!password.isEmpty())
        list.setField(QStringLiteral("password"), PasswordHash::hash(password));
    if (!list.post())
        return;
    Edit_password->clear();
    setIdentityEditable(false);
    MessageBox::information(&main_, users::saveMessage());
}

void UsersPage::deleteClick()
{
    if (!allowed())
        return;
    Dataset& list = users();
    const bool row = list.isOpen() && list.currentRow() >= 0;
    if (row && list.state() != Dataset::State::Insert) {
        const QString refusal = users::deleteRefusal(
            *database(), list.field(QStringLiteral("userID")).toLongLong(),
            session(main_).userId());
        if (!refusal.isEmpty()) {
            MessageBox::warning(&main_, refusal);
            return;
        }
    }
    if (!MessageBox::askYesNo(&main_, users::deleteQuestion(), users::deleteCaption(),
                              MessageBox::Icon::Warning))
        return;
    if (!row)
        return;
    if (list.state() == Dataset::State::Insert) {
        // A copy that was never saved. The grid must not move the list while the row goes,
        // or moving would post the row first.
        {
            const QSignalBlocker quiet(DBGridEh19->selectionModel());
            list.cancel();
        }
        setIdentityEditable(false);
        showRow();
        return;
    }
    list.remove();
}

void UsersPage::copyClick()
{
    if (!allowed())
        return;
    Dataset& list = users();
    if (!list.isOpen() || list.currentRow() < 0 || list.state() == Dataset::State::Insert)
        return;
    if (list.state() == Dataset::State::Edit && !list.post())
        return;

    QVariantMap copied;
    for (const QString& column : users::copiedColumns(list.fieldNames())) {
        QVariant value = list.field(column);
        if (value.typeId() == QMetaType::QString)
            value = value.toString().trimmed();
        copied.insert(column, value);
    }
    if (!list.insert())
        return;
    for (auto it = copied.constBegin(); it != copied.constEnd(); ++it)
        list.setField(it.key(), it.value());
    setIdentityEditable(true);
    showRow();
    MessageBox::information(&main_, users::copiedMessage());
}

void UsersPage::changeClick()
{
    if (!allowed())
        return;
    Dataset& list = users();
    if (!list.isOpen() || list.currentRow() < 0 || list.state() == Dataset::State::Insert)
        return;
    if (list.state() == Dataset::State::Edit && !list.post())
        return;
    const qint64 userId = list.field(QStringLiteral("userID")).toLongLong();
    renameDialog_(&main_, *database(), userId);

    // The dialog may have changed the row; read the list again and stay on the user.
    reload(listSql);
    for (int i = 0; i < list.count(); ++i) {
        if (list.fieldValue(i, QStringLiteral("userID")).toLongLong() == userId) {
            list.setCurrentRow(i);
            break;
        }
    }
}

UsersPage& installUsersPage(Tmain& main, TDataModule1& dataModule1)
{
    if (auto* existing = main.findChild<UsersPage*>(QStringLiteral("Panel_users")))
        return *existing;
    QWidget* body = main.ScrollBox47->body();
    auto* page = new UsersPage(main, dataModule1, body);
    page->hide();
    if (auto* row = qobject_cast<QBoxLayout*>(body->layout())) {
        const int list = row->indexOf(main.Panel_list47);
        row->insertWidget(list + 1, page, 1);
    }
    QObject::connect(main.SpeedButton203, &QToolButton::clicked, page, &UsersPage::open);

    // The 系统管理 group button hides the panel's pages and loads the group levels.
    ModuleHooks& hooks = main.navigator().hooks(QStringLiteral("ScrollBox47"));
    hooks.opened = [before = hooks.opened, page = QPointer<UsersPage>(page)](const Opener& row) {
        if (before)
            before(row);
        if (page)
            page->panelOpened();
    };
    return *page;
}

} // namespace orb
