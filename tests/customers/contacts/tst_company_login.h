#pragma once

#include "customers/contacts/tst_contacts_fixture.h"
#include "platform/Clock.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"

#include <memory>

namespace orb::test::contacts {

// The program on the contact tests' company with 张三 logged in (lookup 个人, every right) on
// the fixture's day; nothing when the login fails. The caller releases the clock.
inline std::unique_ptr<GuiTestBase> companyLoggedIn()
{
    auto gui = std::make_unique<GuiTestBase>();
    Database& d = gui->database().db();
    addCompany(d, QStringLiteral("个人"), allRights());
    enableLogin(d, QStringLiteral("zhang"));
    Clock::setFixed(QDateTime(today(), QTime(10, 0)));
    if (!gui->login(QStringLiteral("zhang"), QStringLiteral("secret")))
        return nullptr;
    MessageBox::clearShown();
    return gui;
}

} // namespace orb::test::contacts
