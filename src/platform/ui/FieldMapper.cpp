#include "platform/ui/FieldMapper.h"

#include <QMetaProperty>
#include <QStyledItemDelegate>

namespace orb {

namespace {

void showEmpty(QWidget* field)
{
    const QMetaProperty shown = field->metaObject()->userProperty();
    if (shown.isValid())
        shown.write(field, QVariant(shown.metaType()));
}

class FieldDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The field's own empty value: an empty text, no date.
        if (index.data(Qt::EditRole).isNull())
            showEmpty(editor);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
};

} // namespace

FieldMapper::FieldMapper(QObject* parent)
    : QDataWidgetMapper(parent)
{
    setItemDelegate(new FieldDelegate(this));
}

void FieldMapper::clearFields()
{
    if (!model())
        return;
    for (int section = 0; section < model()->columnCount(); ++section) {
        if (QWidget* field = mappedWidgetAt(section))
            showEmpty(field);
    }
}

} // namespace orb
