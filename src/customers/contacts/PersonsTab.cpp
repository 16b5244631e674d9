#include "customers/contacts/PersonsTab.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "customers/console/CustomerConsole.h"
#include "customers/contacts/ContactPersonQuery.h"
#include "customers/contacts/Taddperson.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

QList<GridColumn> personColumns()
{
    const QColor name = colourFromBgr(13630462);
    const auto column = fixedColumn;
    GridColumn number = rowNumberColumn(QStringLiteral("ctcID"));
    number.alignment = Qt::AlignCenter;
    number.footer = GridFooter::fixedText(QStringLiteral("记录:"));
    GridColumn person = column("ctcname", "联系人", 69);
    person.background = name;
    person.footer = GridFooter::count();
    GridColumn customer = column("title", "客户全称", 150);
    customer.background = name;
    return {number,
            person,
            customer,
            column("keytitle", "职务", 65),
            column("tel", "电话", 100),
            column("mobile", "手机", 100),
            column("fax", "传真", 100),
            column("email", "email", 150),
            column("remark", "备注", 300)};
}

} // namespace

PersonsTab::PersonsTab(CustomerConsole& console, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , console_(console)
    , context_(context)
{
    setObjectName(QStringLiteral("PersonsTab"));
    buildForm();
}

PersonsTab::~PersonsTab() = default;

void PersonsTab::addStripButtons(const QList<QWidget*>& buttons)
{
    for (QWidget* button : buttons) {
        button->setParent(this);
        strip_->addWidget(button);
    }
}

QString PersonsTab::deleteQuestion() { return QStringLiteral("确定要删除当前联系人吗？"); }
QString PersonsTab::deleteCaption() { return QStringLiteral("删除记录"); }

void PersonsTab::buildForm()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);

    auto* search = new QGroupBox(QStringLiteral("  搜索条件  "), this);
    search->setFixedWidth(scaledWidth(206, search));
    auto* form = new QFormLayout(search);
    form->setContentsMargins(4, 6, 4, 4);
    auto edit = [search](QLineEdit*& member, const char* name) {
        member = new QLineEdit(search);
        member->setObjectName(QString::fromLatin1(name));
        return member;
    };
    form->addRow(QStringLiteral("联系人："), edit(Edit126, "Edit126"));
    form->addRow(QStringLiteral("客户："), edit(Edit125, "Edit125"));
    form->addRow(QStringLiteral("电话："), edit(Edit127, "Edit127"));
    makeBarButton(SpeedButton_findperson, "SpeedButton_findperson", "查询", search);
    SpeedButton_findperson->setAutoRaise(false);
    SpeedButton_findperson->setMinimumWidth(scaledWidth(70, SpeedButton_findperson));
    auto* find = new QHBoxLayout;
    find->addStretch(1);
    find->addWidget(SpeedButton_findperson);
    form->addRow(find);
    row->addWidget(search, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    auto* strip = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("联系人列表"), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette navy = label->palette();
    navy.setColor(QPalette::WindowText, colourFromBgr(8388608));
    label->setPalette(navy);
    strip->addWidget(label);
    strip->addSpacing(8);
    strip->addWidget(makeBarButton(SpeedButton_addperson, "SpeedButton_addperson", "添加", this));
    strip->addWidget(makeBarButton(SpeedButton_modperson, "SpeedButton_modperson", "修改", this));
    strip->addWidget(makeBarButton(SpeedButton_delperson, "SpeedButton_delperson", "删除", this));
    strip->addStretch(1);
    right->addLayout(strip);
    strip_ = strip;

    DBGridEh38 = new DataGrid(this);
    DBGridEh38->setObjectName(QStringLiteral("DBGridEh38"));
    applyConsoleGridLook(*DBGridEh38);
    DBGridEh38->setColumns(personColumns());
    DBGridEh38->setFrozenColumns(3);
    right->addWidget(DBGridEh38, 1);
    row->addLayout(right, 1);

    connect(SpeedButton_findperson, &QToolButton::clicked, this,
            &PersonsTab::SpeedButton_findpersonClick);
    connect(SpeedButton_addperson, &QToolButton::clicked, this,
            &PersonsTab::SpeedButton_addpersonClick);
    connect(SpeedButton_modperson, &QToolButton::clicked, this,
            &PersonsTab::SpeedButton_modpersonClick);
    connect(SpeedButton_delperson, &QToolButton::clicked, this,
            &PersonsTab::SpeedButton_delpersonClick);
    connect(DBGridEh38, &DataGrid::doubleClicked, this, &PersonsTab::DBGridEh38DblClick);
}

Dataset& PersonsTab::list() const
{
    return context_.dataModule1().ADOQuery8();
}

void PersonsTab::listDefault(const QString& viewScope)
{
    Database* db = context_.database();
    if (!db)
        return;
    Session session = context_.session();
    session.setViewScope(viewScope);
    const std::optional<BoundSql> sql = ContactPersonQuery(*db, session).defaultListing();
    if (!sql)
        return;
    list().open(sql->sql, sql->params);
    DBGridEh38->setDataModel(&list());
}

void PersonsTab::personQuery()
{
    Edit126->clear();
    Edit125->clear();
    Edit127->clear();
    try {
        listDefault(context_.session().viewScope());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void PersonsTab::SpeedButton_findpersonClick()
{
    Database* db = context_.database();
    if (!db || console_.activeTab() != ConsoleTab::Persons)
        return;
    try {
        PersonSearch search;
        search.name = Edit126->text();
        search.customer = Edit125->text();
        search.tel = Edit127->text();
        const std::optional<BoundSql> sql = ContactPersonQuery(*db, context_.session()).search(search);
        if (!sql)
            return;
        list().open(sql->sql, sql->params);
        DBGridEh38->setDataModel(&list());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void PersonsTab::SpeedButton_addpersonClick()
{
    AddPersonContext c;
    c.db = context_.database();
    c.currentRep = context_.session().currentRep();
    c.viewScope = context_.session().viewScope();
    // After an add the whole scope shows again; the search texts stay as typed.
    c.refreshOpener = [this, scope = c.viewScope] { listDefault(scope); };
    openAddPerson(window(), c, AddPersonMode::Add);
}

void PersonsTab::SpeedButton_modpersonClick()
{
    Dataset& persons = list();
    if (!persons.isOpen() || persons.isEmpty())
        return;
    AddPersonContext c;
    c.db = context_.database();
    c.currentRep = context_.session().currentRep();
    c.person = contactPersonAt(persons);
    // After an edit the list runs its own statement again: the search stays.
    c.refreshOpener = [&persons] { persons.open(); };
    openAddPerson(window(), c, AddPersonMode::Edit);
}

void PersonsTab::SpeedButton_delpersonClick()
{
    if (!MessageBox::askYesNo(window(), deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    Dataset& persons = list();
    // A refused delete is shown by the list itself and leaves the row.
    if (persons.isOpen() && !persons.isEmpty())
        persons.remove();
}

void PersonsTab::DBGridEh38DblClick()
{
    console_.openContactPlatform();
}

PersonsTab* installPersonsTab(CustomerConsole& console, AppContext& context)
{
    QWidget* page = console.page(ConsoleTab::Persons);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tab = new PersonsTab(console, context, page);
    layout->addWidget(tab);
    console.setPersonQuery([tab] { tab->personQuery(); });
    return tab;
}

} // namespace orb
