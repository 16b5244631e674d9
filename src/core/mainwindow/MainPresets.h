#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QWidget;

namespace orb {

// The initial state the main window gives the modules' filters when it is created: date ranges
// from the first of the month to today, query modes, check boxes, first pages, hidden extras and
// emptied rep filters. The controls belong to the modules and are found by objectName; a control
// that no module has built yet is skipped.
enum class Preset {
    FirstOfMonth,
    Today,
    Checked,
    Unchecked,
    Text,       // a drop-down shows the given entry
    FirstPage,  // a page control on its first page
    FirstItem,  // a radio group on its first choice
    Hidden,
    Emptied,    // a drop-down without entries and text (the login fills it)
};

struct ControlPreset {
    QString control;
    Preset preset;
    QString text;
};

const QList<ControlPreset>& formCreatePresets();

// Applies presets to the named controls below root, signals blocked (nothing may query here).
// Returns how many presets found their control.
int applyPresets(QWidget* root, const QList<ControlPreset>& presets, const QDate& today);

QDate firstOfMonth(const QDate& day);

} // namespace orb
