#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// Controls the two customer forms (new customer, customer details) build alike.
namespace orb::customerform {

// A caption standing right-aligned before its field.
QLabel* captionLabel(const QString& text, QWidget* parent);
// A named line edit.
QLineEdit* lineEdit(const QString& name, QWidget* parent);
// A user-defined field's caption with its colon right beside it.
QWidget* captionPair(QLabel* caption, QLabel* colon, QWidget* parent);
// A named tool button with its caption.
QToolButton* toolButton(const QString& name, const QString& text, QWidget* parent);
// The "<<" button that appends a choice to its edit.
QToolButton* appendButton(const QString& name, QWidget* parent);

} // namespace orb::customerform
