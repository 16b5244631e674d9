#pragma once

#include "customers/telephony/DialMode.h"

#include <QString>

namespace orb {

class Database;
class Session;

// What the logged-in user sets for himself on 我的设置: his password (on his own users row, the
// one the login matched), and the dialling and leave confirmations of his rep name.
class UserSettings {
public:
    UserSettings(Database& db, const Session& session);

    // True when `typed`, trimmed as the login trims it, is the user's password.
    bool verifyPassword(const QString& typed);
    // Stores the hash of the new password, trimmed. An empty one is refused; a change that does
    // not land on exactly the user's row throws.
    void changePassword(const QString& newPassword);

    // The dial settings and whether the network phone dials by default (the rep's first row).
    DialSettings dialling();
    bool networkPhoneByDefault();
    // Writes the four values trimmed and `phone` to the rep's rows.
    void saveDialling(const DialSettings& settings, bool networkPhone);

    // Whether leaving the customer and opportunity platforms asks to confirm the status.
    struct LeaveConfirmations {
        bool customers = false;
        bool opportunities = false;
    };
    LeaveConfirmations leaveConfirmations();
    void saveLeaveConfirmations(const LeaveConfirmations& confirmations);

    static QString emptyNewPassword(); // 新密码不能为空。

private:
    Database& db_;
    QString rep_;
    qint64 userId_;
};

} // namespace orb
