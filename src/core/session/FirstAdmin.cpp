#include "core/session/FirstAdmin.h"

#include "core/data/AppDatabase.h"
#include "core/session/Login.h"
#include "core/session/Rights.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>

namespace orb {

QString firstAdminEmptyFieldsMessage()
{
    return QStringLiteral("用户名、销售代表和密码都不能为空。");
}

QString firstAdminMismatchMessage()
{
    return QStringLiteral("两次输入的密码不一致。");
}

QString firstAdminNotEmptyMessage()
{
    return QStringLiteral("系统中已有用户，请用已有的用户登陆。");
}

qint64 createFirstAdministrator(Database& db, const QString& userName, const QString& rep,
                                const QString& password, const QString& repeated)
{
    const QString name = userName.trimmed();
    const QString repName = rep.trimmed();
    const QString pass = password.trimmed();
    if (name.isEmpty() || repName.isEmpty() || pass.isEmpty())
        throw FirstAdminRefused(firstAdminEmptyFieldsMessage());
    if (pass != repeated.trimmed())
        throw FirstAdminRefused(firstAdminMismatchMessage());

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
    // Somebody may have made the first user while this one was typing, or be making it now on
    // another machine: the count and the insert run while no other user is written.
    db.lockTableForWrite(QStringLiteral("users"));
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() > 0)
        throw FirstAdminRefused(firstAdminNotEmptyMessage());
    const qint64 id = IdAllocator::insertWithNextId(
        db, QStringLiteral("users"), QStringLiteral("userID"), [&](qint64 next) {
            QVariantList row = values;
            row[0] = next;
            db.exec(insert, row);
        });
    tx.commit();
    return id;
}

bool embeddedFirstStart(const ConnectionSettings& settings)
{
    if (settings.engine != SqlEngine::SQLite || settings.file.isEmpty())
        return false;
    try {
        if (!QFileInfo::exists(settings.file)) {
            openAppDatabase(settings);
            return true;
        }
        // Only read: a file that is no database, or a read-only one, stays as it is.
        const std::unique_ptr<Database> db = Database::open(settings);
        const bool hasTable = db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master "
                                                        "WHERE type = ? AND name = ?"),
                                         {QStringLiteral("table"), QStringLiteral("users")})
                                  .toLongLong()
            > 0;
        return !hasTable || usersEmpty(*db);
    } catch (const std::exception& e) {
        qWarning("checking the embedded database at start: %s", e.what());
        return false;
    }
}

} // namespace orb
