#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>

class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QToolButton;
class QWidget;

namespace orb {

// The controls every form builds alike. A control gets its original name as objectName, so that
// handlers and tests find it within its window.

// A control with its objectName.
template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A control with its objectName, kept in its member.
template <typename W>
W* makeNamed(W*& member, const QString& name, QWidget* parent)
{
    member = named(new W(parent), name);
    return member;
}

// A caption standing right-aligned before its field.
QLabel* captionLabel(const QString& text, QWidget* parent);
// A caption whose text the user sets (a user-defined field) with its colon right beside it.
QWidget* captionPair(QLabel* caption, QLabel* colon, QWidget* parent);
// A window's heading, large and bold.
QLabel* headingLabel(const QString& name, const QString& text, QWidget* parent);
// A value the window keeps for its handlers, never shown.
QLabel* hiddenLabel(const QString& name, const QString& text, QWidget* parent);
QLineEdit* namedLineEdit(const QString& name, QWidget* parent);
// A drop-down that adds no typed text to its list.
QComboBox* namedComboBox(const QString& name, QWidget* parent, bool editable = true);
QPushButton* namedButton(const QString& name, const QString& text, QWidget* parent);
// A push button that Enter does not press: in the forms Enter moves to the next field.
QPushButton* clickOnlyButton(const QString& name, const QString& text, QWidget* parent);
QToolButton* namedToolButton(const QString& name, const QString& text, QWidget* parent);
// A panel's navigation column (`width` pixels before scaling): a bold heading over buttons.
struct NavigationColumn {
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    // A text-only button across the column.
    QToolButton* addButton(const QString& name, const QString& text) const;
};
NavigationColumn navigationColumn(const QString& name, const QString& heading, int width,
                                  QWidget* parent);
// Pages lying on one another, the one shown last in front; before any is shown the stack shows
// an empty page of this name.
QStackedWidget* pageStack(const QString& name, const QString& emptyPage, QWidget* parent);
// A flat button of a console's button bar.
QToolButton* makeBarButton(QToolButton*& member, const char* name, const char* caption,
                           QWidget* parent);
// The "<<" button that appends a choice to its edit.
QToolButton* appendButton(const QString& name, QWidget* parent);
// A field with its button right beside it.
QWidget* fieldWithButton(QWidget* field, QWidget* button, QWidget* parent, int spacing = 2);
// A date edit that drops a calendar and shows yyyy-MM-dd.
QDateEdit* popupDateEdit(QDateEdit*& member, const QString& name, QWidget* parent);

// Runs `handler` when the user types into an editable drop-down or chooses one of its items,
// never when the program writes its text.
template <typename Receiver, typename Handler>
void onUserChange(QComboBox* box, Receiver* receiver, Handler handler)
{
    QObject::connect(box, &QComboBox::activated, receiver, handler);
    if (QLineEdit* typed = box->lineEdit())
        QObject::connect(typed, &QLineEdit::textEdited, receiver, handler);
}

// The same controls for one form: each is made in the form, kept in its member and named.
class FormBuilder {
public:
    explicit FormBuilder(QWidget* form) : form_(form) {}

    QLabel* heading(QLabel*& member, const char* name, const char* text);
    QLabel* caption(const char* text);
    QPushButton* button(QPushButton*& member, const char* name, const char* text);
    QToolButton* tool(QToolButton*& member, const char* name, const char* text);
    QLineEdit* edit(QLineEdit*& member, const char* name);
    // A read-only value drawn like a field.
    QLabel* field(QLabel*& member, const char* name);
    QComboBox* combo(QComboBox*& member, const char* name, bool editable);
    QPlainTextEdit* memo(QPlainTextEdit*& member, const char* name);
    QLabel* hidden(QLabel*& member, const char* name);
    // A row with one button on the right.
    QHBoxLayout* buttonRow(QPushButton*& member, const char* name, const char* text);

protected:
    QWidget* form() const { return form_; }

private:
    QWidget* form_;
};

} // namespace orb
