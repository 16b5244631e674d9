#include "core/Tuserchangeform.h"

#include "core/UserRename.h"
#include "platform/MessageBox.h"
#include "platform/db/Database.h"
#include "platform/ui/InputBehaviour.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <optional>

namespace {

QLineEdit* edit(QWidget* parent, const char* name, const QRect& geometry, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    e->setReadOnly(readOnly);
    if (readOnly)
        orb::InputBehaviour::keepColours(e);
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
class CaptionWhile {
public:
    CaptionWhile(QWidget* window, const QString& text)
        : window_(window), saved_(window->windowTitle())
    {
        window_->setWindowTitle(text);
    }
    ~CaptionWhile() { window_->setWindowTitle(saved_); }
    CaptionWhile(const CaptionWhile&) = delete;
    CaptionWhile& operator=(const CaptionWhile&) = delete;

private:
    QWidget* window_;
    QString saved_;
};

} // namespace

QString Tuserchangeform::caption()
{
    return QStringLiteral("用户变更窗口");
}

QString Tuserchangeform::busyCaption()
{
    return QStringLiteral("用户变更窗口----正在变更数据......");
}

Tuserchangeform::Tuserchangeform(orb::Database& db, qint64 userId, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , userId_(userId)
{
    setObjectName(QStringLiteral("userchangeform"));
    setWindowTitle(caption());
    setFixedSize(688, 144);

    // Three label and field pairs a row, the same places in both panels.
    const int labelLeft[] = {4, 228, 452};
    const int labelWidth = 74;
    const int editWidth = 140;
    auto labelAt = [&](int i) { return QRect(labelLeft[i], 6, labelWidth, 22); };
    auto editAt = [&](int i) { return QRect(labelLeft[i] + labelWidth + 2, 6, editWidth, 22); };

    QFrame* Panel1 = panel(this, "Panel1", QRect(4, 4, 680, 34));
    label(Panel1, QStringLiteral("原用户名："), labelAt(0));
    Edit1 = edit(Panel1, "Edit1", editAt(0), true);
    label(Panel1, QStringLiteral("密码："), labelAt(1));
    Edit2 = edit(Panel1, "Edit2", editAt(1), true);
    Edit2->setEchoMode(QLineEdit::Password);
    label(Panel1, QStringLiteral("销售代表："), labelAt(2));
    Edit3 = edit(Panel1, "Edit3", editAt(2), true);

    QFrame* Panel2 = panel(this, "Panel2", QRect(4, 42, 680, 34));
    label(Panel2, QStringLiteral("新用户名："), labelAt(0));
    Edit4 = edit(Panel2, "Edit4", editAt(0), false);
    label(Panel2, QStringLiteral("密码："), labelAt(1));
    Edit5 = edit(Panel2, "Edit5", editAt(1), false);
    Edit5->setEchoMode(QLineEdit::Password);
    label(Panel2, QStringLiteral("销售代表："), labelAt(2));
    Edit6 = edit(Panel2, "Edit6", editAt(2), false);
    auto* star = new QLabel(QStringLiteral("*"), Panel2);
    star->setGeometry(editAt(2).right() + 4, 6, 10, 22);

    Label_note = new QLabel(
        QStringLiteral("* 注：用户变更后，原用户（销售代表）所操作过的全部数据都改为新用户（销售代表）的数据。"),
        this);
    Label_note->setObjectName(QStringLiteral("Label_note"));
    Label_note->setWordWrap(true);
    Label_note->setGeometry(8, 80, 580, 58);
    Label_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SpeedButton1 = new QPushButton(QStringLiteral("确认"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setGeometry(596, 104, 84, 30);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tuserchangeform::SpeedButton1Click);

    try {
        const orb::UserNames names = orb::UserRename(db_).current(userId_);
        Edit1->setText(names.userName);
        Edit3->setText(names.rep);
    } catch (const orb::RenameRefused&) {
        // An unknown user shows empty old values; 确认 then says so.
    } catch (const orb::DbError& e) {
        orb::MessageBox::error(this, e.message());
    }

    orb::InputBehaviour::attach(this);
}

void Tuserchangeform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tuserchangeform::SpeedButton1Click()
{
    const bool repChanges = Edit6->text().trimmed() != Edit3->text().trimmed();
    orb::UserRename::Outcome outcome;
    try {
        std::optional<CaptionWhile> busy;
        if (repChanges)
            busy.emplace(this, busyCaption());
        outcome = orb::UserRename(db_).rename(userId_, Edit4->text(), Edit5->text(),
                                               Edit6->text());
    } catch (const orb::RenameRefused& e) {
        orb::MessageBox::information(this, e.message());
        return;
    } catch (const orb::DbError& e) {
        // Rolled back: every record keeps the old name, the dialog stays for another try.
        orb::MessageBox::error(this, e.message());
        return;
    }

    emit userChanged(userId_);
    if (outcome == orb::UserRename::Outcome::LoginOnly)
        return; // only the login changed: no message, the dialog stays open
    orb::MessageBox::information(this, orb::UserRename::doneMessage());
    accept();
}
