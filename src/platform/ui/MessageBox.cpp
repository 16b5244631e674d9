/*
 * Funnels each message and question into ask(), which settles the title and the negative answer
 * and then takes one of three ways: stderr once the program is ending, the record and queued
 * answers in test mode, or a modal QMessageBox. One static state holds the flags, the queue, the
 * record and the boxes now open. The ending flag is tested first and is not reset by
 * setTestMode(), so no box opens after endShowing().
 */
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QQueue>
#include <QScopeGuard>
#include <QSpacerItem>

namespace orb {

namespace {

struct MessageTestState {
    bool on = false;
    // Functions, not values, so that fixed and computed answers share one queue and keep their
    // order.
    QQueue<std::function<MessageBox::Answer()>> answers;
    QList<MessageBox::Shown> shown;
    // The boxes on screen, innermost last, and whether the program ends.
    QList<QMessageBox*> open;
    bool ending = false;
};

MessageTestState& messageState()
{
    static MessageTestState s;
    return s;
}

QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information: return QMessageBox::Information;
    case MessageBox::Icon::Warning: return QMessageBox::Warning;
    case MessageBox::Icon::Critical: return QMessageBox::Critical;
    case MessageBox::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString& captionSlot()
{
    static QString caption;
    return caption;
}

// The frame's icon and its three buttons beside the caption in a title bar.
constexpr int titleBarRoom = 128;

// A box is as narrow as its text by itself, and the frame cuts a longer caption short: a strut
// under the buttons keeps it wide enough for the whole caption (title bars draw it bold).
void fitCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont font = box.font();
    font.setBold(true);
    // The window title must be set by now. A caption 200 pixels wide in bold gives a strut of 328.
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + titleBarRoom;
    // Goes into a new last row across all columns with no height, so only the width of the box
    // changes. The layout owns the item.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString MessageBox::defaultCaption()
{
    const QString& caption = captionSlot();
    return caption.isEmpty() ? QStringLiteral("Tessaly电话销售系统 ZELVO!") : caption;
}

void MessageBox::setDefaultCaption(const QString& caption)
{
    captionSlot() = caption;
}

void MessageBox::information(QWidget* parent, const QString& text, const QString& caption)
{
    ask(parent, Icon::Information, caption, text, Buttons::Ok);
}

void MessageBox::warning(QWidget* parent, const QString& text, const QString& caption)
{
    ask(parent, Icon::Warning, caption, text, Buttons::Ok);
}

void MessageBox::error(QWidget* parent, const QString& text, const QString& caption)
{
    ask(parent, Icon::Critical, caption, text, Buttons::Ok);
}

bool MessageBox::askYesNo(QWidget* parent, const QString& text, const QString& caption, Icon icon)
{
    // Anything but Yes counts as no, including the Cancel that ask() gives for a box closed
    // without a button.
    return ask(parent, icon, caption, text, Buttons::YesNo) == Answer::Yes;
}

bool MessageBox::askOkCancel(QWidget* parent, const QString& text, const QString& caption,
                             Icon icon)
{
    // In test mode a queued Yes accepts an OK/Cancel box as well as Ok does.
    const Answer a = ask(parent, icon, caption, text, Buttons::OkCancel);
    return a == Answer::Ok || a == Answer::Yes;
}

MessageBox::Answer MessageBox::askYesNoCancel(QWidget* parent, const QString& text,
                                              const QString& caption, Icon icon)
{
    return ask(parent, icon, caption, text, Buttons::YesNoCancel);
}

MessageBox::Answer MessageBox::ask(QWidget* parent, Icon icon, const QString& caption,
                                   const QString& text, Buttons buttons)
{
    const bool question = buttons != Buttons::Ok;
    // OK/Cancel gets No as well, which askOkCancel() reads as a refusal because it accepts just Ok
    // and Yes.
    const Answer negative = !question ? Answer::Ok
        : buttons == Buttons::YesNoCancel ? Answer::Cancel
                                          : Answer::No;
    const QString title = caption.isEmpty() ? defaultCaption() : caption;
    MessageTestState& s = messageState();
    if (s.ending) {
        qWarning("%s", qUtf8Printable(text));
        return negative;
    }
    if (s.on) {
        // Recorded before it is answered, so a queued function can already find its own question
        // in shown().
        s.shown.append({icon, title, text, parent ? parent->window()->windowTitle() : QString()});
        // Plain messages leave the queue alone; queue answers for questions only.
        if (!question || s.answers.isEmpty())
            return negative;
        // Taken first: a question asked while this one is open takes the next answer.
        const std::function<Answer()> answering = s.answers.dequeue();
        return answering();
    }
    // Questions are asked even when the same one is open, since each caller needs its own answer.
    // For messages, text and title decide; icon and parent do not count.
    if (!question) {
        for (const QMessageBox* open : std::as_const(s.open)) {
            if (open->text() == text && open->windowTitle() == title)
                return Answer::Ok;
        }
    }

    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parent);
    s.open.append(&box);
    // The list holds plain pointers to boxes on the stack. Declared after the box, the guard runs
    // before the box is destroyed, on every way out.
    const auto gone = qScopeGuard([&s, &box] { s.open.removeOne(&box); });
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    fitCaption(box);
    // exec() turns an event loop of its own, so further boxes or endShowing() can come while this
    // one stands.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return question ? Answer::Cancel : Answer::Ok; // closed with Esc or the frame
    }
}

void MessageBox::endShowing()
{
    MessageTestState& s = messageState();
    // Set before the boxes close, so that code resuming after one of them cannot open another.
    s.ending = true;
    // reject() ends a box's event loop; its entry leaves the list only after exec() has returned.
    for (QMessageBox* box : std::as_const(s.open))
        box->reject();
}

// Switching either way empties queue and record, so nothing carries over from one test to the
// next.
void MessageBox::setTestMode(bool on)
{
    MessageTestState& s = messageState();
    s.on = on;
    s.answers.clear();
    s.shown.clear();
}

bool MessageBox::testMode()
{
    return messageState().on;
}

void MessageBox::queueAnswer(Answer answer)
{
    messageState().answers.enqueue([answer] { return answer; });
}

void MessageBox::queueAnswer(std::function<Answer()> answering)
{
    messageState().answers.enqueue(std::move(answering));
}

// A reference to the live record: it grows with later messages, and clearShown() empties it. Copy
// it to keep it.
const QList<MessageBox::Shown>& MessageBox::shown()
{
    return messageState().shown;
}

// Queued answers stay.
void MessageBox::clearShown()
{
    messageState().shown.clear();
}

} // namespace orb
