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

// The opportunity open on the opportunity sales platform (商机销售平台), as the dialogs it opens
// read it: the contact-record dialogs, the customer detail window, the reminder, the fax dialog,
// the new-opportunity and new-order dialogs. Texts as the platform shows them, trimmed.
struct OpportunityPlatformContext {
    std::optional<qint64> custID; // Label184; none before the platform has opened one
    std::optional<qint64> optyID; // Label438
    QString nameshort;            // Label128 客户
    QString contactman;           // ComboBox45 联系人
    QString tel;                  // Edit181 电话
    QString fax;                  // Label186 传真
    QString mobile;               // Label187 手机
    QString email;                // Label188 e-mail
    QString sellsum;              // Edit27 预测总金额
    QString product;              // Memo5 销售产品
};

// The order open in the order tracking dialog, as the dialogs it opens read it (the customer
// detail window, the fax dialog, the reminder). Texts trimmed.
struct OrderDialogContext {
    QString custID;   // the hidden customer id; may be empty
    QString orderID;  // the hidden order id
    QString namefull; // 客户
    QString fax;      // 传真
};

} // namespace orb
