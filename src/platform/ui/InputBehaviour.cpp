/*
 * Gives attached windows their focus colour, Enter key and text length rules through one event
 * filter on the application object. Attaching a window marks it with a dynamic property and limits
 * the edits it already has; from then on the filter looks up that mark at each event to decide
 * whether to act. Focus in saves a field's palette and paints it, and focus out puts the palette
 * back. Enter goes to the window's hook first and then becomes a Tab, unless a memo has the focus.
 */
#include "platform/ui/InputBehaviour.h"

#include "platform/TextLimits.h"
#include "platform/ui/Colours.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orb {

namespace {

// Dynamic properties let any widget carry these marks without a class of its own; an unset one
// reads as false.
const char* const attachedProperty = "orbInputBehaviour";
const char* const keepColoursProperty = "orbKeepColours";

bool isMemo(const QWidget* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// Starts at the parent, so a view is not inside itself, and stops at the window, so a dialog
// opened from a view does not count as part of it.
bool insideItemView(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    }
    return false;
}

// The field that takes the colour when this widget gets the focus, or nullptr.
QWidget* colourTarget(QWidget* widget)
{
    QWidget* target = nullptr;
    if (qobject_cast<QComboBox*>(widget) || isMemo(widget)) {
        target = widget;
    } else if (qobject_cast<QLineEdit*>(widget)) {
        QWidget* parent = widget->parentWidget();
        if (qobject_cast<QComboBox*>(parent))
            target = parent; // the edit line of an editable drop-down
        else if (qobject_cast<QAbstractSpinBox*>(parent))
            return nullptr; // date pickers and spin boxes keep their colours
        else
            target = widget;
    }
    // The marks are read from the target: the edit line of an editable drop-down follows what was
    // set on the drop-down.
    if (!target || insideItemView(target) || target->property(keepColoursProperty).toBool())
        return nullptr;
    return InputBehaviour::isAttached(target->window()) ? target : nullptr;
}

// One-line fields take at most lineTextMaxLength characters unless they set a maximum of their
// own; the edit lines of date and number spinners keep theirs.
void limitLength(QLineEdit* edit)
{
    constexpr int unset = 32767; // QLineEdit's own default
    // A maximum of 32767 set on purpose counts as unset. Once limited, a field is left alone when
    // it is shown again.
    if (edit->maxLength() != unset || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        return;
    edit->setMaxLength(lineTextMaxLength);
}

} // namespace

QColor InputBehaviour::focusColour()
{
    return colourFromBgr(13041548);
}

InputBehaviour::InputBehaviour(QObject* parent)
    : QObject(parent)
{
}

InputBehaviour* InputBehaviour::instance()
{
    static QPointer<InputBehaviour> filter;
    // The application owns the filter. When it goes, the QPointer turns null and a later
    // application gets a new filter; with no application the result is nullptr, which callers must
    // check.
    if (!filter && qApp) {
        filter = new InputBehaviour(qApp);
        qApp->installEventFilter(filter);
    }
    return filter;
}

void InputBehaviour::attach(QWidget* window)
{
    if (!window || !instance())
        return;
    window->setProperty(attachedProperty, true);
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        limitLength(edit);
}

bool InputBehaviour::isAttached(const QWidget* window)
{
    return window && window->property(attachedProperty).toBool();
}

void InputBehaviour::setEnterHook(QWidget* window, EnterHook hook)
{
    InputBehaviour* filter = instance();
    if (!window || !filter)
        return;
    // Connected once per window, however often its hook is replaced. Without the removal, a new
    // window at the same address would inherit the old hook.
    if (!filter->hooks_.contains(window)) {
        const QObject* key = window;
        connect(window, &QObject::destroyed, filter, [filter, key] { filter->hooks_.remove(key); });
    }
    filter->hooks_.insert(window, std::move(hook));
}

InputBehaviour::EnterHook InputBehaviour::loginOnEnter(QLineEdit* userName, QLineEdit* password,
                                                       QAbstractButton* login)
{
    // The hook may outlive the widgets, so it holds them weakly; if one is gone it returns false
    // and Enter acts as Tab.
    return [userName = QPointer<QLineEdit>(userName), password = QPointer<QLineEdit>(password),
            login = QPointer<QAbstractButton>(login)] {
        if (!userName || !password || !login)
            return false;
        if (userName->text().trimmed().isEmpty() || password->text().trimmed().isEmpty())
            return false;
        login->click();
        return true;
    };
}

// Call this before the field gets the focus: the mark is read at focus out too, and a field marked
// while painted would not be restored.
void InputBehaviour::keepColours(QWidget* field)
{
    if (field)
        field->setProperty(keepColoursProperty, true);
}

void InputBehaviour::maskPassword(QLineEdit* field)
{
    if (!field)
        return;
    field->setEchoMode(QLineEdit::Password);
    // The style property takes the character's code, 42 for the asterisk. This replaces any style
    // sheet the field had.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(int(u'*')));
}

void InputBehaviour::paintFocused(QWidget* widget)
{
    // A second focus in without a focus out between must not save the focus colour as the field's
    // own.
    for (const Saved& s : std::as_const(saved_)) {
        if (s.widget == widget)
            return;
    }
    // Saved before setPalette(), which sets WA_SetPalette itself and would make every field seem
    // to have its own palette.
    saved_.append({widget, widget->testAttribute(Qt::WA_SetPalette), widget->palette()});
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, focusColour());
    if (qobject_cast<QComboBox*>(widget))
        palette.setColor(QPalette::Button, focusColour());
    widget->setPalette(palette);
}

void InputBehaviour::restore(QWidget* widget)
{
    // Runs backwards so that removeAt() does not shift entries still to be visited. Entries whose
    // widget was deleted while painted are dropped on the way.
    for (qsizetype i = saved_.size() - 1; i >= 0; --i) {
        const Saved s = saved_.at(i);
        if (!s.widget) {
            saved_.removeAt(i);
            continue;
        }
        if (s.widget != widget)
            continue;
        // An empty palette makes the field inherit again; giving back the saved one would cut it
        // off from later changes of the application's palette.
        saved_.removeAt(i);
        // Back to the field's own colour (white for a plain field).
        widget->setPalette(s.ownPalette ? s.palette : QPalette());
    }
}

// True means the key is used up. An empty hook, or one that returns false, falls through to the
// Tab rule.
bool InputBehaviour::handleEnter(QWidget* focus)
{
    QWidget* window = focus->window();
    if (!isAttached(window))
        return false;
    const auto hook = hooks_.constFind(window);
    if (hook != hooks_.constEnd() && *hook && (*hook)())
        return true;
    if (isMemo(focus))
        return false;
    // On to the next field exactly as a Tab from this one would go.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // Delivered at once, so the event can live on the stack. It passes through this filter again,
    // which lets it by because its key is Tab.
    QCoreApplication::sendEvent(focus, &tab);
    return true;
}

bool InputBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Fields made after the window was attached (pages put in later, cell editors).
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && isAttached(edit->window()))
            limitLength(edit);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A drop-down's list opening or closing is no change of field.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* target = widget ? colourTarget(widget) : nullptr;
        if (!target)
            break;
        if (event->type() == QEvent::FocusIn)
            paintFocused(target);
        else
            restore(target);
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        // Enter on the keypad carries KeypadModifier and still counts; with Shift, Ctrl or Alt the
        // key goes on untouched.
        if (key->modifiers() & ~Qt::KeypadModifier)
            break;
        // Only the first delivery, to the focused field; the event then travels up the parents.
        QWidget* focus = QApplication::focusWidget();
        // Returning true stops the delivery here, so Enter does not also press a dialog's default
        // button.
        if (focus && watched == focus && handleEnter(focus))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orb
