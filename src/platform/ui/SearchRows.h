#pragma once

#include "platform/ui/FormBuilder.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace orb {

// A console's tabs as flat buttons; the active tab's button is the highlighted one.
void styleConsoleTabs(QTabWidget* pages);

// The rows of a console's search box: caption left, control right.
class SearchRows {
public:
    explicit SearchRows(QGroupBox* box);

    QFormLayout* form() const { return form_; }

    QLineEdit* edit(const char* label, QLineEdit*& member, const char* name);
    // Filter lists take typed text as well, as the old drop-downs did; a chosen entry can be
    // cleared again.
    QComboBox* list(const char* label, QComboBox*& member, const char* name,
                    const QStringList& items = {});
    // A list whose caption is a control of its own (shown and hidden with it).
    QComboBox* captionedList(QLabel*& caption, const char* captionName, const char* text,
                             QComboBox*& member, const char* name);
    // The date box: its tick, its kind, and the range 从： 到：.
    void dateRange(QCheckBox*& tick, const char* tickName, QComboBox*& kind, const char* kindName,
                   QDateEdit*& from, const char* fromName, QDateEdit*& to, const char* toName,
                   const QStringList& kinds);
    // 自定查询项 and 内容. The items are a fixed list: an item typed by hand would name no column.
    void custom(QComboBox*& item, const char* itemName, QLineEdit*& text, const char* textName);
    // The 查找 button at the foot of the box.
    void find(QToolButton*& member, const char* name);

private:
    QGroupBox* box_;
    QFormLayout* form_;
};

} // namespace orb
