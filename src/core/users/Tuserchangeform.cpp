/*
 * Shows a user's old login name and rep above fields for the new ones, and hands the change to
 * UserRename. The old values are read once, on construction; the click handler compares reps to
 * choose between a run off the UI thread with progress and a direct call on db_. After either
 * succeeds userChanged is emitted, but only a full rename closes the dialog. Empty or taken names
 * are refused by UserRename, whose exceptions are reported here.
 */
#include "core/users/Tuserchangeform.h"

#include "core/data/OffWindowRead.h"
#include "core/users/UserRename.h"
#include "platform/db/Database.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "platform/ui/WindowPlacement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace orb {

namespace {

QLineEdit* edit(QWidget* parent, const char* name, const QRect& geometry, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    e->setReadOnly(readOnly);
    if (readOnly)
        InputBehaviour::keepColours(e);
    return e;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QFrame* panel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(geometry);
    return p;
}

// The caption as progress text while the records are rewritten, put back on every exit.
} // namespace

QString Tuserchangeform::caption()
{
    return QStringLiteral("用户变更窗口");
}

QString Tuserchangeform::busyCaption()
{
    return QStringLiteral("用户变更窗口----正在变更数据......");
}

Tuserchangeform::Tuserchangeform(Database& db, qint64 userId, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , userId_(userId)
{
    setObjectName(QStringLiteral("userchangeform"));
    setWindowTitle(caption());
    // Places in pixels of the original's 9-point font: across they grow with the font.
    auto across = [this](int x, int y, int width, int height) {
        return QRect(scaledWidth(x, this), y, scaledWidth(width, this), height);
    };
    setFixedSize(scaledWidth(688, this), 144);

    // Three label and field pairs a row, the same places in both panels.
    const int labelLeft[] = {4, 228, 452};
    // Unscaled, the first label covers 4 to 78 and its field 80 to 220, leaving 8 pixels before
    // the next label at 228. The third field ends at 668 of the panel's 680, which leaves room for
    // the star.
    const int labelWidth = 74;
    const int editWidth = 140;
    auto labelAt = [&](int i) { return across(labelLeft[i], 6, labelWidth, 22); };
    auto editAt = [&](int i) { return across(labelLeft[i] + labelWidth + 2, 6, editWidth, 22); };

    QFrame* Panel1 = panel(this, "Panel1", across(4, 4, 680, 34));
    label(Panel1, QStringLiteral("原用户名："), labelAt(0));
    Edit1 = edit(Panel1, "Edit1", editAt(0), true);
    label(Panel1, QStringLiteral("密码："), labelAt(1));
    // Never filled: the read below sets only Edit1 and Edit3.
    Edit2 = edit(Panel1, "Edit2", editAt(1), true);
    InputBehaviour::maskPassword(Edit2);
    label(Panel1, QStringLiteral("销售代表："), labelAt(2));
    Edit3 = edit(Panel1, "Edit3", editAt(2), true);

    QFrame* Panel2 = panel(this, "Panel2", across(4, 42, 680, 34));
    label(Panel2, QStringLiteral("新用户名："), labelAt(0));
    Edit4 = edit(Panel2, "Edit4", editAt(0), false);
    label(Panel2, QStringLiteral("密码："), labelAt(1));
    Edit5 = edit(Panel2, "Edit5", editAt(1), false);
    InputBehaviour::maskPassword(Edit5);
    label(Panel2, QStringLiteral("销售代表："), labelAt(2));
    Edit6 = edit(Panel2, "Edit6", editAt(2), false);
    auto* star = new QLabel(QStringLiteral("*"), Panel2);
    // editAt has already scaled this position, so passing it through across would scale it twice.
    star->setGeometry(editAt(2).right() + 4, 6, scaledWidth(10, star), 22);

    Label_note = new QLabel(
        QStringLiteral("* 注：用户变更后，原用户（销售代表）所操作过的全部数据都改为新用户（销售代表）的数据。"),
        this);
    Label_note->setObjectName(QStringLiteral("Label_note"));
    Label_note->setWordWrap(true);
    Label_note->setGeometry(across(8, 80, 580, 58));
    Label_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SpeedButton1 = clickOnlyButton(QStringLiteral("SpeedButton1"), QStringLiteral("确认"), this);
    SpeedButton1->setGeometry(across(596, 104, 84, 30));
    connect(SpeedButton1, &QPushButton::clicked, this, &Tuserchangeform::SpeedButton1Click);

    // Runs after the fields exist, and a failed read still leaves a constructed dialog.
    try {
        const UserNames names = UserRename(db_).current(userId_);
        Edit1->setText(names.userName);
        // More than display: SpeedButton1Click compares the new rep with this text.
        Edit3->setText(names.rep);
    } catch (const RenameRefused&) {
        // An unknown user shows empty old values; 确认 then says so.
    } catch (const std::exception& e) {
        reportError(this, e);
    }

    InputBehaviour::attach(this);
}

void Tuserchangeform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnDesktop(this);
}

void Tuserchangeform::SpeedButton1Click()
{
    // The fields are read here, on the UI thread, because the work below may run on another
    // thread, where widgets must not be touched.
    const QString userName = Edit4->text();
    const QString password = Edit5->text();
    const QString rep = Edit6->text();
    // Letter case counts, outer blanks do not: "Li" to "li" is a change, "Li " is not. This only
    // picks how the work runs; rename reads the stored rep again in its transaction and decides
    // the outcome itself.
    const bool repChanges = rep.trimmed() != Edit3->text().trimmed();
    UserRename::Outcome outcome;
    try {
        if (repChanges) {
            // A new rep name rewrites every table that names reps, on a connection of the work's
            // own: the windows keep painting, the progress dialog counting the tables.
            const BusyCaption busy(this, busyCaption());
            // The total is the number of UPDATE statements, one per table (21 with the present
            // column list), so the count is full once the last table is rewritten.
            WorkProgress progress(this, busyCaption(), UserRename::rewrittenTables(), 0);
            // Copies taken before the work starts, so that it uses neither db_ nor a member of the
            // dialog from the other thread.
            const ConnectionSettings settings = db_.settings();
            const qint64 userId = userId_;
            progress.runOffThread([&](const WorkProgress::Done& done) {
                const WorkConnection own(settings);
                // The second argument, the total, is dropped because the progress dialog already
                // has it.
                outcome = UserRename(*own).rename(userId, userName, password, rep,
                                                  [&done](int tables, int) { done(tables); });
            });
        } else {
            // The rep stays, so no record tables need rewriting and the users row is updated
            // without a progress dialog.
            outcome = UserRename(db_).rename(userId_, userName, password, rep);
        }
    } catch (const std::exception& e) {
        // Nothing was changed; the dialog stays for another try.
        reportError(this, e);
        // Leaving here keeps userChanged from being emitted for a failed change, and outcome from
        // being read before rename has set it.
        return;
    }

    // Sent for both outcomes, as LoginOnly has changed the users row too.
    emit userChanged(userId_);
    if (outcome == UserRename::Outcome::LoginOnly)
        return; // only the login changed: no message, the dialog stays open
    MessageBox::information(this, UserRename::doneMessage());
    // Closes the dialog, whose old-value fields still show the names from before the rename.
    accept();
}

} // namespace orb
