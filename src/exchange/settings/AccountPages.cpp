/*
 * Puts the password, dialling, confirmation and reminder pages into the holders Tmain gives for
 * them, adds the picture chooser, and decides when each page reads its data. Each load or save
 * makes its own short-lived UserSettings from the context's database and session, so nothing read
 * earlier is reused. The handlers catch std::exception and pass it to reportError, so a failed
 * call ends at the page and leaves the typed text in place. The password page also remembers which
 * user's password was checked, and that id must match the session's user before a new password is
 * written.
 */
#include "exchange/settings/AccountPages.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Session.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "exchange/settings/ReminderListPage.h"
#include "exchange/settings/UserSettings.h"
#include "platform/UserRefusal.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

QString wrongPasswordMessage() { return QStringLiteral("输入的密码不对！"); }
QString passwordVerifiedMessage() { return QStringLiteral("密码验证通过！"); }
QString verifyFirstMessage() { return QStringLiteral("请先验证密码！"); }
QString passwordChangedMessage() { return QStringLiteral("密码更改成功。"); }
QString diallingSavedMessage() { return QStringLiteral("已保存了电话自动拨号设置信息."); }
QString chooseDialModeMessage() { return QStringLiteral("请选择默认拨出方式。"); }
QString otherSettingsSavedMessage() { return QStringLiteral("已保存了新的设置"); }
QString chooseYesOrNoMessage() { return QStringLiteral("请选择是或否。"); }

namespace {

// Positions of the pages in Tmain: settingsPage takes these numbers, and the index that
// settingsPageSelected sends is compared with them. Moving a page in Tmain means changing its
// number here.
constexpr int accountPasswordPage = 0;
constexpr int accountPicturePage = 3;
constexpr int accountReminderPage = 5;
constexpr int accountDiallingPage = 6;
constexpr int accountOtherPage = 7;

QToolButton* accountButton(QWidget* parent, const char* name, const QString& text)
{
    return namedToolButton(QString::fromLatin1(name), text, parent);
}

// A group of two exclusive choices that can also hold none (an unset column).
QGroupBox* accountChoiceGroup(QWidget* parent, const char* name, const QString& title,
                              QRadioButton*& first, const QString& firstText,
                              QRadioButton*& second, const QString& secondText)
{
    // The buttons are children of this group box, and Qt's automatic exclusivity works among
    // siblings, so the two groups on the 其它 page do not switch each other off. Both buttons start
    // unchecked, which is why the save handlers test for a choice. The pointers come back through
    // the reference parameters, straight into the page's members.
    auto* group = named(new QGroupBox(title, parent), QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(group);
    first = new QRadioButton(firstText, group);
    second = new QRadioButton(secondText, group);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch(1);
    return group;
}

// Checks `on` when first is true and `off` when it is false, whatever was checked before. With
// first = false, `on` ends unchecked and `off` checked.
void accountChoose(QRadioButton* on, QRadioButton* off, bool first)
{
    // Radio buttons of one parent are exclusive; clearing both needs that lifted for a moment.
    on->setAutoExclusive(false);
    off->setAutoExclusive(false);
    on->setChecked(first);
    off->setChecked(!first);
    // Exclusivity must come back on, or the user's next click would leave both buttons checked.
    on->setAutoExclusive(true);
    off->setAutoExclusive(true);
}

// Turns a missing database into an exception, so callers get a reference and need no null test.
// Every caller in these pages calls it inside its try block.
Database& accountDatabase(AppContext& context)
{
    Database* db = context.database();
    if (!db)
        throw UserRefusal(QStringLiteral("没有连接数据库。"));
    return *db;
}

QFormLayout* accountForm(QWidget* page)
{
    // The outer layout belongs to the page and owns the form. The stretch under the form takes the
    // spare height, so the rows stay together at the top instead of spreading over the page.
    auto* outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    outer->addStretch(1);
    return form;
}

} // namespace

// --- 密码设置 ------------------------------------------------------------------------------------

PasswordPage::PasswordPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    QFormLayout* form = accountForm(this);
    Edit29 = namedLineEdit(QStringLiteral("Edit29"), this);
    Edit29->setReadOnly(true);
    Edit30 = namedLineEdit(QStringLiteral("Edit30"), this);
    Edit31 = namedLineEdit(QStringLiteral("Edit31"), this);
    for (QLineEdit* masked : {Edit30, Edit31})
        masked->setEchoMode(QLineEdit::Password);
    SpeedButton110 = accountButton(this, "SpeedButton110", QStringLiteral("验证"));
    SpeedButton111 = accountButton(this, "SpeedButton111", QStringLiteral("确定"));
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(Edit30, 1);
    checkRow->addWidget(SpeedButton110);
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(Edit31, 1);
    newRow->addWidget(SpeedButton111);
    form->addRow(QStringLiteral("用户名："), Edit29);
    form->addRow(QStringLiteral("密码验证："), checkRow);
    form->addRow(QStringLiteral("输入新密码："), newRow);
    connect(SpeedButton110, &QToolButton::clicked, this, &PasswordPage::SpeedButton110Click);
    connect(SpeedButton111, &QToolButton::clicked, this, &PasswordPage::SpeedButton111Click);
}

// Runs at each opening, not once, because the session's user may differ from the one seen last
// time. Clearing both fields keeps a password typed earlier from staying in the form.
void PasswordPage::prepare()
{
    const Session& session = context_.session();
    Edit29->setText(session.userName().trimmed());
    Edit30->clear();
    Edit31->clear();
    // Zero means nobody has been checked yet. If user 7 was checked and is still logged in, the
    // button stays off and no second check is asked for; if user 9 is logged in now, it comes on
    // again.
    SpeedButton110->setEnabled(verifiedUser_ == 0 || verifiedUser_ != session.userId());
}

void PasswordPage::SpeedButton110Click()
{
    try {
        UserSettings settings(accountDatabase(context_), context_.session());
        // A wrong password changes neither verifiedUser_ nor the button, so the user can simply
        // try again, and a check that succeeded earlier for another user is not carried over.
        if (!settings.verifyPassword(Edit30->text())) {
            MessageBox::information(window(), wrongPasswordMessage());
            return;
        }
        // The id and the disabled button are set together because SpeedButton111Click asks for
        // both. Setting just one of them would keep the new password from being accepted.
        verifiedUser_ = context_.session().userId();
        SpeedButton110->setEnabled(false);
        MessageBox::information(window(), passwordVerifiedMessage());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void PasswordPage::SpeedButton111Click()
{
    try {
        // The enabled button stands for a check still to be made. The id comparison covers a
        // change of user since the last prepare(): with the button still off for user 7 and user 9
        // in the session, the change is refused.
        if (SpeedButton110->isEnabled() || verifiedUser_ != context_.session().userId()) {
            MessageBox::information(window(), verifyFirstMessage());
            return;
        }
        UserSettings settings(accountDatabase(context_), context_.session());
        // The field is cleared only after changePassword returns. If it throws, the new password
        // stays typed and no success message appears. The check itself remains valid, so another
        // change needs no new one.
        settings.changePassword(Edit31->text());
        Edit31->clear();
        MessageBox::information(window(), passwordChangedMessage());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// --- 自动拨号设置 ---------------------------------------------------------------------------------

DiallingPage::DiallingPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    QFormLayout* form = accountForm(this);
    Edit23 = namedLineEdit(QStringLiteral("Edit23"), this);
    Edit174 = namedLineEdit(QStringLiteral("Edit174"), this);
    Edit182 = namedLineEdit(QStringLiteral("Edit182"), this);
    Edit186 = namedLineEdit(QStringLiteral("Edit186"), this);
    Edit186->setEchoMode(QLineEdit::Password);
    RadioGroup4 = accountChoiceGroup(this, "RadioGroup4", QStringLiteral("默认拨出"), networkPhone,
                                     networkDialMode(), localPhone, localDialMode());
    SpeedButton346 = accountButton(this, "SpeedButton346", QStringLiteral("确定"));
    topUpButton = accountButton(this, "SpeedButton_topup", QStringLiteral("话费充值"));
    form->addRow(QStringLiteral("自动拨号外线:"), Edit23);
    form->addRow(QStringLiteral("IP:"), Edit174);
    form->addRow(QStringLiteral("网络电话账号:"), Edit182);
    form->addRow(QStringLiteral("密码:"), Edit186);
    form->addRow(RadioGroup4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton346);
    buttons->addWidget(topUpButton);
    buttons->addStretch(1);
    form->addRow(buttons);
    connect(SpeedButton346, &QToolButton::clicked, this, &DiallingPage::SpeedButton346Click);
    // window() is evaluated at the click, not at construction, so the call gets the window that
    // holds the page at that moment.
    connect(topUpButton, &QToolButton::clicked, this, [this] { topUpNetworkPhone(window()); });
}

// Overwrites whatever is in the fields with the stored settings. Since it runs each time the page
// is selected, edits that were not saved are lost when the user goes to another page and returns.
void DiallingPage::load()
{
    try {
        UserSettings settings(accountDatabase(context_), context_.session());
        const DialSettings dial = settings.dialling();
        Edit23->setText(dial.outline);
        Edit174->setText(dial.outip);
        Edit182->setText(dial.phoneuser);
        Edit186->setText(dial.phonepass);
        const bool network = settings.networkPhoneByDefault();
        // The button to check is passed first, with a constant true. With network = true
        // networkPhone is checked and localPhone cleared; with false the two change places. One of
        // them is therefore always checked after a successful load.
        accountChoose(network ? networkPhone : localPhone, network ? localPhone : networkPhone, true);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void DiallingPage::SpeedButton346Click()
{
    try {
        // Neither button is checked when no load has succeeded yet. Without this test that state
        // would be saved as the local phone, because only networkPhone's state is passed on.
        if (!networkPhone->isChecked() && !localPhone->isChecked()) {
            MessageBox::information(window(), chooseDialModeMessage());
            return;
        }
        UserSettings settings(accountDatabase(context_), context_.session());
        // The braces fill DialSettings by position, so the order of the edits must follow that of
        // its members: outline, outip, phoneuser, phonepass, as load() reads them.
        settings.saveDialling({Edit23->text(), Edit174->text(), Edit182->text(), Edit186->text()},
                              networkPhone->isChecked());
        MessageBox::information(window(), diallingSavedMessage());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// --- 其它 ------------------------------------------------------------------------------------------

OtherSettingsPage::OtherSettingsPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    QFormLayout* form = accountForm(this);
    RadioGroup5 = accountChoiceGroup(this, "RadioGroup5", QStringLiteral("退出客户跟踪设置状态确认"),
                                     customersYes, QStringLiteral("是"), customersNo,
                                     QStringLiteral("否"));
    RadioGroup6 = accountChoiceGroup(this, "RadioGroup6", QStringLiteral("退出商机跟踪设置状态确认"),
                                     opportunitiesYes, QStringLiteral("是"), opportunitiesNo,
                                     QStringLiteral("否"));
    SpeedButton6 = accountButton(this, "SpeedButton6", QStringLiteral("确定"));
    form->addRow(RadioGroup5);
    form->addRow(RadioGroup6);
    form->addRow(SpeedButton6);
    connect(SpeedButton6, &QToolButton::clicked, this, &OtherSettingsPage::SpeedButton6Click);
}

void OtherSettingsPage::load()
{
    try {
        UserSettings settings(accountDatabase(context_), context_.session());
        const UserSettings::LeaveConfirmations confirmations = settings.leaveConfirmations();
        // True selects 是 and false 否. For customers = true and opportunities = false the page
        // shows 是 in the first group and 否 in the second.
        accountChoose(customersYes, customersNo, confirmations.customers);
        accountChoose(opportunitiesYes, opportunitiesNo, confirmations.opportunities);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void OtherSettingsPage::SpeedButton6Click()
{
    try {
        const bool customersChosen = customersYes->isChecked() || customersNo->isChecked();
        const bool opportunitiesChosen = opportunitiesYes->isChecked() || opportunitiesNo->isChecked();
        // One save writes both answers, so both groups need a choice. With 是 chosen for customers
        // and nothing for opportunities, nothing is saved, since the missing answer would
        // otherwise be written as 否.
        if (!customersChosen || !opportunitiesChosen) {
            MessageBox::information(window(), chooseYesOrNoMessage());
            return;
        }
        UserSettings settings(accountDatabase(context_), context_.session());
        settings.saveLeaveConfirmations({customersYes->isChecked(), opportunitiesYes->isChecked()});
        MessageBox::information(window(), otherSettingsSavedMessage());
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// --- Installation ----------------------------------------------------------------------------------

namespace {

template <typename Page>
Page* accountFill(Tmain& main, AppContext& context, int index)
{
    // The holder becomes the page's parent and deletes it. It must not have a layout yet, because
    // Qt refuses a second one on the same widget, so each index can be filled just once.
    QWidget* holder = main.settingsPage(index);
    auto* page = new Page(context, holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

// The "..." of the Office picture: the chosen file's name into Edit11; the choice of 系统默认 or
// 自定义 stays as the user left it.
void accountAddPictureChooser(Tmain& main)
{
    QWidget* row = main.settingsPage(accountPicturePage)
                       ->findChild<QWidget*>(QStringLiteral("Panel_officepicture"));
    auto* layout = row ? qobject_cast<QHBoxLayout*>(row->layout()) : nullptr;
    // A missing panel, or one whose layout is not horizontal, leaves the page without the button
    // and is not treated as an error.
    if (!layout)
        return;
    auto* chooser = accountButton(row, "SpeedButton106", QStringLiteral("..."));
    layout->addWidget(chooser);
    QObject::connect(chooser, &QToolButton::clicked, &main, [&main] {
        const QString file = FileDialog::openFileName(
            &main, QStringLiteral("选择图片"), {},
            QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.png *.gif)"));
        // Cancelling the dialog gives an empty name, and the path already in Edit11 is then kept.
        if (!file.isEmpty())
            main.Edit11->setText(file);
    });
}

} // namespace

void installAccountPages(Tmain& main, AppContext& context)
{
    auto* password = accountFill<PasswordPage>(main, context, accountPasswordPage);
    auto* dialling = accountFill<DiallingPage>(main, context, accountDiallingPage);
    auto* other = accountFill<OtherSettingsPage>(main, context, accountOtherPage);
    auto* reminders = accountFill<ReminderListPage>(main, context, accountReminderPage);
    accountAddPictureChooser(main);

    // The lambda copies the page pointers, and dialling is the context object, so the connection
    // ends when that page is destroyed. Indexes of other pages are ignored here.
    QObject::connect(&main, &Tmain::settingsPageSelected, dialling, [=](int index) {
        if (index == accountReminderPage)
            reminders->load();
        else if (index == accountDiallingPage)
            dialling->load();
        else if (index == accountOtherPage)
            other->load();
    });
    // The password page is prepared by this opening hook and not by settingsPageSelected, so
    // changing between pages does not wipe a password being typed.
    main.navigator().hooks(QStringLiteral("ScrollBox34")).addOpened<PasswordPage>(
        password, [&main](PasswordPage& page) {
            page.prepare();
            // The new phrase of 联系常用语 starts empty too.
            if (auto* phrase = main.settingsPage(2)->findChild<QLineEdit*>(QStringLiteral("Edit103")))
                phrase->clear();
        });
}

} // namespace orb
