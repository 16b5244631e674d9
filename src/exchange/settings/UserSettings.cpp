/*
 * Reads and writes the personal settings held in the users table. The password is found by user
 * id, the dialling values and leave confirmations by rep name, so a write of the latter reaches
 * every row with that name. Both keys are copied from the session when the object is made.
 */
#include "exchange/settings/UserSettings.h"

#include "core/session/Session.h"
#include "platform/PasswordHash.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

#include <stdexcept>
#include <string>

namespace orb {

UserSettings::UserSettings(Database& db, const Session& session)
    : db_(db)
    , rep_(session.currentRep())
    , userId_(session.userId())
{
}

QString UserSettings::emptyNewPassword() { return QStringLiteral("新密码不能为空。"); }

bool UserSettings::verifyPassword(const QString& typed)
{
    const QVariant stored =
        db_.scalar(QStringLiteral("SELECT password FROM users WHERE userID = ?"), {userId_});
    // A missing row and a NULL password both come back as null and count as a wrong password,
    // without a hash comparison.
    return !stored.isNull() && PasswordHash::verify(stored.toString(), typed.trimmed());
}

void UserSettings::changePassword(const QString& newPassword)
{
    const QString password = newPassword.trimmed();
    if (password.isEmpty())
        throw UserRefusal(emptyNewPassword());
    // Hashed before the transaction begins, so that the transaction spans only the update.
    const QString hash = PasswordHash::hash(password);
    Transaction tx(db_);
    const int changed = db_.exec(QStringLiteral("UPDATE users SET password = ? WHERE userID = ?"),
                                 {hash, userId_});
    // The user's row may have been removed meanwhile: then nothing changed, and nothing is said
    // to have.
    if (changed != 1)
        throw std::runtime_error("password change touched " + std::to_string(changed) + " rows");
    tx.commit();
}

DialSettings UserSettings::dialling()
{
    return dialSettings(db_, rep_);
}

// The stored default is a dial mode; anything other than the network mode gives false.
bool UserSettings::networkPhoneByDefault()
{
    return defaultDialMode(db_, rep_) == networkDialMode();
}

// The flag is stored as 1 or 0 in `phone`. The number of changed rows is not checked, unlike in
// changePassword.
void UserSettings::saveDialling(const DialSettings& settings, bool networkPhone)
{
    db_.exec(QStringLiteral("UPDATE users SET outline = ?, outip = ?, phoneuser = ?, phonepass = ?, "
                            "phone = ? WHERE xsdb = ?"),
             {settings.outline.trimmed(), settings.outip.trimmed(), settings.phoneuser.trimmed(),
              settings.phonepass.trimmed(), networkPhone ? 1 : 0, rep_});
}

UserSettings::LeaveConfirmations UserSettings::leaveConfirmations()
{
    LeaveConfirmations confirmations;
    // Several rows can share a rep name; the order makes the one with the lowest userID count each
    // time. With no row at all, both confirmations keep their default, false.
    QueryRows row = db_.query(
        QStringLiteral("SELECT backcust, backopp FROM users WHERE xsdb = ? ORDER BY userID"), {rep_});
    if (row.next()) {
        confirmations.customers = toBool(row.value(0));
        confirmations.opportunities = toBool(row.value(1));
    }
    return confirmations;
}

// Writes both flags as 1 or 0 to all of the rep's rows, so whichever row leaveConfirmations reads
// first holds the same values.
void UserSettings::saveLeaveConfirmations(const LeaveConfirmations& confirmations)
{
    db_.exec(QStringLiteral("UPDATE users SET backcust = ?, backopp = ? WHERE xsdb = ?"),
             {confirmations.customers ? 1 : 0, confirmations.opportunities ? 1 : 0, rep_});
}

} // namespace orb
