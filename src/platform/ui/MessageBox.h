#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace orb {

// Every message, warning and question of the program goes through here, so that tests can answer
// questions in advance and read back what a user would have seen. A message already on screen
// is not shown again over it (timers and lists that meet one failure while its box is open).
class MessageBox {
public:
    enum class Icon { Information, Warning, Critical, Question };
    enum class Answer { Yes, No, Ok, Cancel };

    struct Shown {
        Icon icon;
        QString caption;
        QString text;
        QString windowCaption; // what the parent's window had as its caption meanwhile
    };

    // The caption of a message shown without one: the program's own (Orbwell's unless the
    // program sets another at start; an empty text puts Orbwell's back).
    static QString defaultCaption();
    static void setDefaultCaption(const QString& caption);

    static void information(QWidget* parent, const QString& text, const QString& caption = {});
    static void warning(QWidget* parent, const QString& text, const QString& caption = {});
    static void error(QWidget* parent, const QString& text, const QString& caption = {});
    // Yes/No question; true for Yes.
    static bool askYesNo(QWidget* parent, const QString& text, const QString& caption = {},
                         Icon icon = Icon::Question);
    // OK/Cancel question; true for OK.
    static bool askOkCancel(QWidget* parent, const QString& text, const QString& caption = {},
                            Icon icon = Icon::Question);

    // Yes/No/Cancel question. In test mode a question with no queued answer gets Cancel, so that
    // nothing is lost or written unasked.
    static Answer askYesNoCancel(QWidget* parent, const QString& text, const QString& caption = {},
                                 Icon icon = Icon::Question);

    // The program ends (a signal told it to): the boxes on screen close with their negative
    // answer, and no box shows any more; a message goes to stderr, a question gets its negative
    // answer at once. Nobody is left to answer them.
    static void endShowing();

    // Test mode: nothing is shown; every message is recorded, and questions take the queued
    // answers in order (a question with no queued answer gets the negative one).
    static void setTestMode(bool on);
    static bool testMode();
    static void queueAnswer(Answer answer);
    // The answer `answering` gives, called while the question is open: it may turn the event
    // loop meanwhile, as a user takes his time to answer.
    static void queueAnswer(std::function<Answer()> answering);
    static const QList<Shown>& shown();
    static void clearShown();

private:
    enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
    static Answer ask(QWidget* parent, Icon icon, const QString& caption, const QString& text,
                      Buttons buttons);
};

} // namespace orb
