#pragma once

#include <QString>

#include <optional>

namespace orb {

// The customer open on the contact platform (客户跟踪平台), as the dialogs it opens read it: the
// new-opportunity and new-order dialogs, the reminder, the detail window, the fax dialog and the
// dial buttons. Texts as the platform shows them, trimmed.
struct ContactPlatformContext {
    std::optional<qint64> custID; // none before the platform has opened a customer
    QString nameshort;            // 客户
    QString contactman;           // 联系人
    QString tel;                  // 电话
    QString mobile;               // 手机
    QString fax;                  // 传真
    QString email;                // e-mail
    QString dialMode;             // 网络电话 or 本地电话
};

} // namespace orb
