#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace orb {

// The input behaviour shared by the main window and the dialogs: the focused edit, drop-down or
// memo turns light green, Enter moves to the next field as Tab does, except in a memo where it
// starts a new line, and a one-line field takes at most lineTextMaxLength characters (unless it
// sets its own maximum). One application-wide event filter serves every window that is attached.
class InputBehaviour : public QObject {
    Q_OBJECT
public:
    // Enter for a window: returns true when it has dealt with the key.
    using EnterHook = std::function<bool()>;

    // 13041548 as the program stores it (BGR): #8CFFC6.
    static QColor focusColour();

    // Gives a window (the main window or a dialog) the behaviour.
    static void attach(QWidget* window);
    static bool isAttached(const QWidget* window);

    // Runs before the Enter-as-Tab rule whenever Enter is pressed anywhere in the window.
    static void setEnterHook(QWidget* window, EnterHook hook);
    // The login panel's rule: with the trimmed user name and password both filled in, Enter
    // clicks the login button.
    static EnterHook loginOnEnter(QLineEdit* userName, QLineEdit* password,
                                  QAbstractButton* login);

    // A field that keeps its own colours (fields bound to a dataset, fields with colours of their
    // own).
    static void keepColours(QWidget* field);

    // A password field: what is typed shows as "*", one per character.
    static void maskPassword(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputBehaviour(QObject* parent);
    static InputBehaviour* instance();

    bool takesFocusColour(QWidget* widget) const;
    void paintFocused(QWidget* widget);
    void restore(QWidget* widget);
    bool handleEnter(QWidget* focus);

    struct Saved {
        QPointer<QWidget> widget;
        bool ownPalette = false;
        QPalette palette;
    };
    QList<Saved> saved_;
    QHash<const QObject*, EnterHook> hooks_;
};

} // namespace orb
