/*
 * Builds the users page and carries out its buttons on one Dataset, the data module's ADOQuery20.
 * Typing and ticking write straight into the current row, and showRow() brings a row back into the
 * widgets when the current row changes or the list is reset. Adding and copying insert a row that
 * stays pending until saveClick() posts it or deleteClick() cancels it, so the handlers look at
 * the list's state before they act. The identity fields are unlocked for such a row and locked
 * again once it is saved or cancelled. installUsersPage() mounts the page hidden and connects its
 * entry.
 */
#include "core/users/UsersPage.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "core/users/Tuserchangeform.h"
#include "core/users/Users.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace orb {


QString UsersPage::saveMessage()
{
    return QStringLiteral("所有的修改要到系统重新启动才能生效。");
}

QString UsersPage::copiedMessage()
{
    return QStringLiteral("已成功复制了一个新用户,新用户的用户名为空");
}

QString UsersPage::deleteQuestion()
{
    return QStringLiteral("确定要删除当前记录吗");
}

QString UsersPage::deleteCaption()
{
    return QStringLiteral("删除记录");
}

namespace {

// The two group levels come first and userID settles ties, so users of one group keep a fixed
// order. open() and changeClick() read the list with this statement.
const QString listSql = QStringLiteral("SELECT * FROM users ORDER BY add2, add3, userID");

QComboBox* comboBox(QWidget* parent, const char* name, bool editable)
{
    auto* box = named(new QComboBox(parent), QLatin1String(name));
    box->setEditable(editable);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    QPushButton* b = namedButton(QLatin1String(name), QString::fromUtf8(caption), parent);
    b->setFixedWidth(scaledWidth(68, b));
    return b;
}

} // namespace

UsersPage::UsersPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("ScrollBox69"));
    // setRenameDialog() can replace this default. exec() blocks until the dialog closes, and
    // changeClick() counts on that: it reads the list again right after this call returns.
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
    DBGridEh19->setFixedWidth(scaledWidth(224, DBGridEh19));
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
        // Column 3 is the user name by its place in setColumns() above: number 0, group1 1, group2
        // 2, name 3. Reordering the columns means changing this index too.
        if (cell.column == 3)
            style.bold = true;
    });
    // The grid shows the same Dataset that the field handlers write to, so the row selected here
    // is the row they edit.
    DBGridEh19->setDataModel(&users());
    layout->addWidget(DBGridEh19);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);

    // The user's fields.
    auto* identity = new QGroupBox(QStringLiteral("用户名与密码设置"), this);
    identity->setObjectName(QStringLiteral("GroupBox_user"));
    auto* form = new QGridLayout(identity);
    DBEdit_username = namedLineEdit(QStringLiteral("DBEdit_username"), identity);
    Edit_password = namedLineEdit(QStringLiteral("Edit_password"), identity);
    InputBehaviour::maskPassword(Edit_password);
    DBEdit_xsdb = namedLineEdit(QStringLiteral("DBEdit_xsdb"), identity);
    DBComboBox5 = comboBox(identity, "DBComboBox5", true);
    DBComboBox6 = comboBox(identity, "DBComboBox6", true);
    // Not editable: showRow() can only select one of the two texts added below, never display a
    // different one.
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
    // For each panel the whole list of rights is walked and only its own are taken, so within a
    // box the rights keep the order of rightDefs().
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
            // n counts this panel's rights only and fills two columns row by row: n = 2, the third
            // right, lands in row 1, column 0.
            grid->addWidget(check, n / 2, n % 2);
            // showRow() walks this map to tick the boxes, so a right that is not entered here
            // would never show its stored value.
            rightBoxes.insert(def.column, check);
            const QString column = def.column;
            // clicked comes from the user alone; the setChecked() of showRow() does not raise it,
            // so showing a row cannot write rights back into it.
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
        // The text is read from the box when the change arrives, not when the handler is
        // connected, so a picked item and a typed group are written the same way.
        auto write = [this, box, column] {
            if (users().currentRow() >= 0)
                users().setField(column, box->currentText());
        };
        onUserChange(box, this, write);
    };
    bindCombo(DBComboBox5, QStringLiteral("add2"));
    bindCombo(DBComboBox6, QStringLiteral("add3"));
    bindCombo(DBComboBox_add1, QStringLiteral("add1"));

    // A new user or a copy waits for 保存 (or 删除): moving to another row or sorting the list
    // would post it without its name, rep name and password.
    connect(&users(), &Dataset::stateChanged, this, [this](Dataset::State state) {
        // Every state other than Insert enables the grid again, so it is released as soon as the
        // pending row is posted or cancelled.
        DBGridEh19->setEnabled(state != Dataset::State::Insert);
    });
    connect(&users(), &Dataset::currentRowChanged, this, &UsersPage::showRow);
    // Reading the list again can leave the same row number current with another user behind it, so
    // the reset refreshes the fields as well.
    connect(&users(), &QAbstractItemModel::modelReset, this, &UsersPage::showRow);

    setIdentityEditable(false);
    // The signals were connected only just now, so the first filling is done by hand; without a
    // current row it blanks the fields.
    showRow();
}

// The list belongs to the data module, not to the page: its rows, its current row and its state
// are shared with whatever else uses ADOQuery20.
Dataset& UsersPage::users() const
{
    return context_.dataModule1().ADOQuery20();
}

Database* UsersPage::database() const
{
    return context_.database();
}

// The database is tested before the right, so a handler that got past this check may dereference
// database(), as deleteClick() and changeClick() do.
bool UsersPage::allowed() const
{
    return database() && context_.session().hasRight(QStringLiteral("e1"));
}

// A failure is reported here and not passed on. A caller that needs the rows has to check isOpen()
// afterwards, as addClick() does.
void UsersPage::reload(const QString& sql)
{
    try {
        users().open(sql);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// The read-only flag is more than display: saveClick() reads it from DBEdit_username to decide
// whether the login name and rep name are written at all. Groups and rights stay editable for
// stored users.
void UsersPage::setIdentityEditable(bool editable)
{
    for (QLineEdit* edit : {DBEdit_username, Edit_password, DBEdit_xsdb})
        edit->setReadOnly(!editable);
}

void UsersPage::showRow()
{
    Dataset& list = users();
    // With no open list or no current row, every text below becomes empty and every right is shown
    // unticked.
    const bool row = list.isOpen() && list.currentRow() >= 0;
    auto text = [&](const char* field) {
        return row ? list.field(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    const QList<QWidget*> fields = {DBEdit_username, Edit_password, DBEdit_xsdb,
                                    DBComboBox5,     DBComboBox6,   DBComboBox_add1};
    // Setting the widgets must not look like a user's change, or the handlers would write the
    // shown values back into the row. The blockers sit in a vector so that they last until the
    // function returns, past all the setters below.
    std::vector<QSignalBlocker> quiet;
    quiet.reserve(fields.size());
    for (QWidget* w : fields)
        quiet.emplace_back(w);
    DBEdit_username->setText(text("username"));
    DBEdit_xsdb->setText(text("xsdb"));
    Edit_password->clear(); // the stored password is a hash and is never shown
    DBComboBox5->setEditText(text("add2"));
    DBComboBox6->setEditText(text("add3"));
    // findText() gives -1 when the stored text is neither 个人 nor 全部; the box then shows nothing
    // and the stored value stays untouched.
    DBComboBox_add1->setCurrentIndex(DBComboBox_add1->findText(text("add1")));
    for (auto it = rightBoxes.constBegin(); it != rightBoxes.constEnd(); ++it) {
        const QSignalBlocker block(it.value());
        // row is tested first, so no field is read from a list that is closed or has no current
        // row.
        it.value()->setChecked(row && toBool(list.field(it.key())));
    }
}

void UsersPage::fillGroupBoxes()
{
    Database* db = database();
    if (!db)
        return;
    try {
        // Both lists are loaded before either box is cleared, so a failing read leaves the two
        // drop-downs as they were.
        const QStringList first = loadOptionList(*db, QStringLiteral("一级分组"));
        const QStringList second = loadOptionList(*db, QStringLiteral("二级分组"));
        for (const auto& [box, items] : {std::pair{DBComboBox5, first}, std::pair{DBComboBox6, second}}) {
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(items);
        }
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
    // Clearing the boxes also dropped the groups on display; showRow() puts back those of the
    // current row.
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
    // The identity fields may still be unlocked from a new user or a copy; the list read next
    // shows stored users, whose names are changed through changeClick().
    setIdentityEditable(false);
    reload(listSql);
}

void UsersPage::addClick()
{
    if (!allowed())
        return;
    // From here the list is in plain userID order, without the grouping of listSql, until open()
    // or changeClick() reads it again.
    reload(QStringLiteral("SELECT * FROM users ORDER BY userID"));
    Dataset& list = users();
    // reload() swallows its error, so isOpen() is what tells whether there is a list to insert
    // into.
    if (!list.isOpen() || !list.insert())
        return;
    for (const QString& right : newUserRights())
        list.setField(right, 1);
    // The same text as the first item of DBComboBox_add1, so showRow() finds and selects it. Both
    // groups start empty.
    list.setField(QStringLiteral("add1"), QStringLiteral("个人"));
    list.setField(QStringLiteral("add2"), QString());
    list.setField(QStringLiteral("add3"), QString());
    // Like a copy, the new user exists only on the page until 保存 gives it a name, a rep name
    // and a password: no nameless account is ever stored.
    setIdentityEditable(true);
    // The starting values went into the dataset only; this carries them into the boxes and fields.
    showRow();
}

void UsersPage::saveClick()
{
    // A list whose read failed is read again and the click ends there, so nothing is saved to a
    // row the user could not see.
    if (!allowed() || users().readAgainIfFailed())
        return;
    Dataset& list = users();
    if (!list.isOpen() || list.currentRow() < 0)
        return;

    const QString name = DBEdit_username->text().trimmed();
    const QString rep = DBEdit_xsdb->text().trimmed();
    // For a stored user an empty password means that the present one is kept; only a pending row
    // is refused for it.
    const QString password = Edit_password->text().trimmed();
    // A new user or a copy becomes a user only with a name, a rep name and a password of its own.
    if (list.state() == Dataset::State::Insert
        && (name.isEmpty() || rep.isEmpty() || password.isEmpty())) {
        // Nothing has been written yet at this point: the row stays pending and the user can fill
        // in what is missing.
        MessageBox::warning(window(), newUserIncompleteMessage());
        return;
    }
    // Without earlier edits the list is still in Browse and the row has to be opened first. A row
    // in Insert or Edit goes straight on.
    if (list.state() == Dataset::State::Browse && !list.edit())
        return;
    // While the user typed, the untrimmed text went into the row. The trimmed values replace it
    // here, so a typed " Li " is stored as "Li".
    if (!DBEdit_username->isReadOnly()) {
        list.setField(QStringLiteral("username"), name);
        list.setField(QStringLiteral("xsdb"), rep);
    }
    try {
        // Only the hash reaches the dataset. When hashing throws, the function returns before
        // post(), so the row is not saved without the new password.
        if (!password.isEmpty())
            list.setField(QStringLiteral("password"), PasswordHash::hash(password));
    } catch (const std::exception& e) {
        reportError(window(), e);
        return;
    }
    // After a failed post the fields keep their text and stay unlocked, so the user can correct
    // the entry and save again.
    if (!list.post())
        return;
    Edit_password->clear();
    setIdentityEditable(false);
    MessageBox::information(window(), saveMessage());
}

void UsersPage::deleteClick()
{
    if (!allowed() || users().readAgainIfFailed())
        return;
    Dataset& list = users();
    const bool row = list.isOpen() && list.currentRow() >= 0;
    // A pending row is not a stored user yet, so neither the rule about oneself nor the one about
    // the last manager applies to it.
    if (row && list.state() != Dataset::State::Insert) {
        QString refusal;
        try {
            refusal = userDeleteRefusal(*database(),
                                        list.field(QStringLiteral("userID")).toLongLong(),
                                        context_.session().userId());
        } catch (const std::exception& e) {
            reportError(window(), e);
            return;
        }
        if (!refusal.isEmpty()) {
            MessageBox::warning(window(), refusal);
            return;
        }
    }
    if (!MessageBox::askYesNo(window(), deleteQuestion(), deleteCaption(),
                              MessageBox::Icon::Warning))
        return;
    if (!row)
        return;
    if (list.state() == Dataset::State::Insert) {
        // A new user or a copy that was never saved. The grid must not move the list while the
        // row goes, or moving would post the row first.
        {
            const QSignalBlocker quiet(DBGridEh19->selectionModel());
            list.cancel();
        }
        // The pending row is gone, so the fields are locked again and filled from whatever row is
        // current now.
        setIdentityEditable(false);
        showRow();
        return;
    }
    list.remove();
}

void UsersPage::copyClick()
{
    if (!allowed() || users().readAgainIfFailed())
        return;
    Dataset& list = users();
    if (!list.isOpen() || list.currentRow() < 0 || list.state() == Dataset::State::Insert)
        return;
    // Pending edits are posted first, so the copy starts from what is stored. If that fails, no
    // copy is made.
    if (list.state() == Dataset::State::Edit && !list.post())
        return;

    // The values are gathered before insert(), because afterwards list.field() would read the new,
    // empty row instead of the one being copied.
    QVariantMap copied;
    for (const QString& column : copiedUserColumns(list.fieldNames())) {
        QVariant value = list.field(column);
        // Only texts are trimmed; numbers and other values keep their type.
        if (value.typeId() == QMetaType::QString)
            value = value.toString().trimmed();
        copied.insert(column, value);
    }
    if (!list.insert())
        return;
    for (auto it = copied.constBegin(); it != copied.constEnd(); ++it)
        list.setField(it.key(), it.value());
    // Login name, rep name and password were not copied, so the user has to enter them before
    // saveClick() accepts the row.
    setIdentityEditable(true);
    showRow();
    MessageBox::information(window(), copiedMessage());
}

void UsersPage::changeClick()
{
    if (!allowed() || users().readAgainIfFailed())
        return;
    Dataset& list = users();
    if (!list.isOpen() || list.currentRow() < 0 || list.state() == Dataset::State::Insert)
        return;
    if (list.state() == Dataset::State::Edit && !list.post())
        return;
    // The id is kept because a row number means nothing once the list has been read again.
    const qint64 userId = list.field(QStringLiteral("userID")).toLongLong();
    // Created before the dialog opens, so that it covers a message the dialog gives while it runs.
    const OutOfReachTold serverGone;
    renameDialog_(window(), *database(), userId);

    // The dialog may have changed the row; read the list again and stay on the user. Not when
    // the dialog told that the server is out of reach: the action ends with that message, the
    // list as it was.
    if (serverGone.told())
        return;
    reload(listSql);
    // When the user is no longer in the list, the loop ends without a match and the current row
    // stays where the reading left it.
    for (int i = 0; i < list.count(); ++i) {
        if (list.fieldValue(i, QStringLiteral("userID")).toLongLong() == userId) {
            list.setCurrentRow(i);
            break;
        }
    }
}

UsersPage& installUsersPage(Tmain& main, AppContext& context)
{
    // The panel's host widget is the page's parent, and Qt deletes children with their parent; the
    // returned reference is valid only that long.
    auto* page = new UsersPage(context, main.moduleHost(QStringLiteral("ScrollBox47")));
    main.mountModule(QStringLiteral("ScrollBox47"), page);
    page->hide();
    main.connectEntry(QStringLiteral("SpeedButton203"), page, [page] { page->open(); });

    // The 系统管理 group button hides the panel's pages and loads the group levels.
    main.navigator().hooks(QStringLiteral("ScrollBox47"))
        .addOpened<UsersPage>(page, [](UsersPage& users) { users.panelOpened(); });
    return *page;
}

} // namespace orb
