#include "core/FirstAdmin.h"

#include "core/Rights.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

namespace firstadmin {

QString title()
{
    return QStringLiteral("创建系统管理员");
}

QString note()
{
    return QStringLiteral("系统中还没有用户。请设置管理员的用户名、销售代表和密码，"
                          "管理员拥有全部权限。");
}

QString emptyFieldsMessage()
{
    return QStringLiteral("用户名、销售代表和密码都不能为空。");
}

QString mismatchMessage()
{
    return QStringLiteral("两次输入的密码不一致。");
}

QString notEmptyMessage()
{
    return QStringLiteral("系统中已有用户，请用已有的用户登陆。");
}

} // namespace firstadmin

qint64 createFirstAdministrator(Database& db, const QString& userName, const QString& rep,
                                const QString& password, const QString& repeated)
{
    const QString name = userName.trimmed();
    const QString repName = rep.trimmed();
    const QString pass = password.trimmed();
    if (name.isEmpty() || repName.isEmpty() || pass.isEmpty())
        throw FirstAdminRefused(firstadmin::emptyFieldsMessage());
    if (pass != repeated.trimmed())
        throw FirstAdminRefused(firstadmin::mismatchMessage());

    // Hashing is slow on purpose; it stays outside the transaction.
    const QString hash = PasswordHash::hash(pass);

    // The rights are columns of the program's own table, never names from outside.
    QStringList columns = {QStringLiteral("userID"), QStringLiteral("username"),
                           QStringLiteral("xsdb"),   QStringLiteral("add1"),
                           QStringLiteral("add2"),   QStringLiteral("add3"),
                           QStringLiteral("password")};
    const QString everybody = QStringLiteral("全组");
    QVariantList values = {0, name, repName, QStringLiteral("全部"), everybody, everybody, hash};
    for (const QString& right : rightColumns()) {
        columns << right;
        values << 1;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO users (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")),
                                    marks.join(QStringLiteral(", ")));

    Transaction tx(db);
    // Somebody may have made the first user while this one was typing.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() > 0)
        throw FirstAdminRefused(firstadmin::notEmptyMessage());
    const qint64 id = IdAllocator::insertWithNextId(
        db, QStringLiteral("users"), QStringLiteral("userID"), [&](qint64 next) {
            QVariantList row = values;
            row[0] = next;
            db.exec(insert, row);
        });
    tx.commit();
    return id;
}

FirstAdminPanel::FirstAdminPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_firstadmin"));
    setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(firstadmin::title(), this);
    caption->setObjectName(QStringLiteral("Label_firstadmin"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    Label_admin = new QLabel(firstadmin::note(), this);
    Label_admin->setObjectName(QStringLiteral("Label_admin"));
    Label_admin->setWordWrap(true);
    layout->addWidget(Label_admin);

    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    Edit_adminName = edit("Edit_adminName", false);
    Edit_adminRep = edit("Edit_adminRep", false);
    Edit_adminPass = edit("Edit_adminPass", true);
    Edit_adminPass2 = edit("Edit_adminPass2", true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), Edit_adminName);
    form->addRow(QStringLiteral("销售代表："), Edit_adminRep);
    form->addRow(QStringLiteral("密  码："), Edit_adminPass);
    form->addRow(QStringLiteral("确认密码："), Edit_adminPass2);
    layout->addLayout(form);

    SpeedButton_admin = new QPushButton(QStringLiteral(" 创  建 "), this);
    SpeedButton_admin->setObjectName(QStringLiteral("SpeedButton_admin"));
    layout->addWidget(SpeedButton_admin, 0, Qt::AlignRight);
    connect(SpeedButton_admin, &QPushButton::clicked, this, [this] {
        Q_EMIT submitted(Edit_adminName->text(), Edit_adminRep->text(), Edit_adminPass->text(),
                         Edit_adminPass2->text());
    });
}

void FirstAdminPanel::reset(const QString& userName)
{
    Edit_adminName->setText(userName.trimmed());
    Edit_adminRep->clear();
    Edit_adminPass->clear();
    Edit_adminPass2->clear();
}

} // namespace orb
