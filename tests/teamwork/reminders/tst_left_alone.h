#pragma once

// What the tests of a program left alone while its server goes away share: the texts it showed,
// and the user's next action afterwards, a new customer saved in its dialog.

#include "customers/console/tst_console_fixture.h"
#include "customers/entry/Tnewcustomer.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolButton>

namespace orb::test::reminders {

inline QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown& shown : MessageBox::shown())
        texts << shown.text;
    return texts;
}

// The customer saveNewCustomer() adds.
inline QString newCustomerName()
{
    return QStringLiteral("重庆山城火锅连锁有限公司");
}

// 添加 on the open customer list, and 保存 in the new-customer dialog; false when the dialog did
// not come.
inline bool saveNewCustomer(console::ConsoleFixture& f)
{
    bool saved = false;
    whenModalShown([&saved](QWidget* opened) {
        auto* dialog = qobject_cast<Tnewcustomer*>(opened);
        QVERIFY(dialog);
        dialog->Edit1->setText(newCustomerName());
        dialog->Edit2->setText(QStringLiteral("山城火锅"));
        dialog->Edit_checksame->setText(QStringLiteral("1"));
        dialog->Edit_key->setText(QStringLiteral("山城"));
        dialog->SpeedButton1->click();
        saved = true;
        dialog->SpeedButton8->click();
    });
    f.console().SpeedButton77->click();
    return saved;
}

} // namespace orb::test::reminders
