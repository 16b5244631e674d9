/*
 * Shows one due reminder with a blinking bell and ends it on either button. Both buttons go
 * through endReminderAndReload, and the first then hands the reminder to the opener callback. The
 * window works on its own copy of the row, so reloading the lists cannot change what the callback
 * receives. A timer drives the bell through a counter that belongs to the main window.
 */
#include "teamwork/reminders/Tmywarnout.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPictures.h"
#include "core/mainwindow/Tmain.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace orb {

QString Tmywarnout::caption() { return QStringLiteral("Tessaly电话销售系统 ZELVO!---任务提醒"); }

// Throws without a connection instead of returning, so the buttons' catch blocks report it and
// accept is skipped, leaving the window open. The reminder is ended before the reload so that the
// reloaded list reflects it.
void endReminderAndReload(AppContext& context, qint64 id)
{
    Database* db = context.dataModule1().ADOConnection1();
    if (!db)
        throw std::runtime_error("no connection");
    ReminderService(*db).end(id);
    reloadOpenReminders(context.dataModule1(), context.session().currentRep());
}

Tmywarnout::Tmywarnout(Tmain& main, AppContext& context, const Reminder& row,
                       TargetOpener openTarget, QWidget* parent)
    : QDialog(parent)
    , main_(main)
    , context_(context)
    , row_(row)
    , openTarget_(std::move(openTarget))
{
    setObjectName(QStringLiteral("Tmywarnout"));
    setWindowTitle(caption());
    // CustomizeWindowHint turns off the default title bar controls, so just the title and the
    // close box named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    const auto readOnly = [this](const char* name, const QString& text) {
        QLineEdit* edit = namedLineEdit(QLatin1String(name), this);
        edit->setReadOnly(true);
        edit->setText(text);
        return edit;
    };
    Edit1 = readOnly("Edit1", reminderKindText(row.kind));
    Edit2 = readOnly("Edit2", row.time);
    Edit3 = readOnly("Edit3", row.namefull);
    Memo1 = named(new QPlainTextEdit(this), QStringLiteral("Memo1"));
    Memo1->setPlainText(row.text);

    const QSize bell(32, 32);
    Image1 = named(new QLabel(this), QStringLiteral("Image1"));
    Image1->setPixmap(glyph(Glyph::Bell, bell));
    Image2 = named(new QLabel(this), QStringLiteral("Image2"));
    Image2->setPixmap(glyph(Glyph::BellLit, bell));
    // Starts hidden so that one bell shows until the first tick, 200 ms later, sets both pictures
    // from the counter.
    Image2->hide();

    SpeedButton1 = namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("进入任务"), this);
    SpeedButton2 = namedButton(QStringLiteral("SpeedButton2"), QStringLiteral("放   弃"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("提醒类型："), Edit1);
    form->addRow(QStringLiteral("时间："), Edit2);
    form->addRow(QStringLiteral("客户："), Edit3);
    form->addRow(QStringLiteral("提醒留言："), Memo1);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(Image1);
    pictures->addWidget(Image2);
    pictures->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(pictures);
    column->addLayout(form);
    column->addLayout(buttons);
    resize(360, 280);

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &Tmywarnout::Timer1Timer);
    Timer1->start();
    connect(SpeedButton1, &QPushButton::clicked, this, &Tmywarnout::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tmywarnout::SpeedButton2Click);
}

// If ending the reminder fails, the window stays open and nothing is opened. If the opener throws,
// the error is reported with the reminder already ended and the window accepted. An empty opener
// is skipped, since calling an empty std::function throws.
void Tmywarnout::SpeedButton1Click()
{
    try {
        endReminderAndReload(context_, row_.id);
        accept();
        if (openTarget_)
            openTarget_(row_);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tmywarnout::SpeedButton2Click()
{
    try {
        endReminderAndReload(context_, row_.id);
        accept();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// A counter of 0 becomes 1 and any other value becomes 0, so one picture shows at a time: Image1
// at 0, Image2 at 1.
void Tmywarnout::Timer1Timer()
{
    // The main window's blink phase, shared with Timer3.
    main_.timer3Count = main_.timer3Count == 0 ? 1 : 0;
    Image1->setVisible(main_.timer3Count == 0);
    Image2->setVisible(main_.timer3Count == 1);
}

} // namespace orb
