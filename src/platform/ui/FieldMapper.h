#pragma once

#include <QDataWidgetMapper>

namespace orb {

// Binds a form's fields to the current row of a list, as QDataWidgetMapper does, except that an
// empty value (NULL) empties the field. Qt's own delegate leaves a field as it was when the
// database hands a NULL of another type than the field's (PostgreSQL gives a NULL number to a
// line edit), so the field would go on showing the previous row.
class FieldMapper : public QDataWidgetMapper {
    Q_OBJECT
public:
    explicit FieldMapper(QObject* parent = nullptr);

    // Empties every bound field: the list has no row to show.
    void clearFields();
};

} // namespace orb
