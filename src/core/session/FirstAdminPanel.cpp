/*
 * Shows the form that collects the first administrator's name, rep and twice-typed password, and
 * passes them on without judging them. The constructor builds the caption, the note, four edits
 * and the button, and a click emits submitted with the texts as they stand. Trimming, the test for
 * empty fields and the comparison of the two passwords are left to the receiver of the signal.
 */
#include "core/session/FirstAdminPanel.h"

#include "platform/ui/InputBehaviour.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

QString FirstAdminPanel::title()
{
    return QStringLiteral("创建系统管理员");
}

QString FirstAdminPanel::note()
{
    return QStringLiteral("系统中还没有用户。请设置管理员的用户名、销售代表和密码，"
                          "管理员拥有全部权限。");
}

FirstAdminPanel::FirstAdminPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_firstadmin"));
    setFixedWidth(320);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(title(), this);
    caption->setObjectName(QStringLiteral("Label_firstadmin"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    Label_admin = new QLabel(note(), this);
    Label_admin->setObjectName(QStringLiteral("Label_admin"));
    Label_admin->setWordWrap(true);
    layout->addWidget(Label_admin);

    // Every edit gets its objectName here; only those flagged secret also go through maskPassword.
    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            InputBehaviour::maskPassword(e);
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
    // The texts are read at the moment of the click, so the signal carries the edits' contents at
    // that time, untrimmed.
    connect(SpeedButton_admin, &QPushButton::clicked, this, [this] {
        Q_EMIT submitted(Edit_adminName->text(), Edit_adminRep->text(), Edit_adminPass->text(),
                         Edit_adminPass2->text());
    });
}

void FirstAdminPanel::reset(const QString& userName)
{
    // Only the name is carried over; emptying both password edits means they have to be typed
    // again after a reset.
    Edit_adminName->setText(userName.trimmed());
    Edit_adminRep->clear();
    Edit_adminPass->clear();
    Edit_adminPass2->clear();
}

} // namespace orb
