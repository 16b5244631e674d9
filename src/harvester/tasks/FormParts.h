#pragma once

class QDialog;
class QPushButton;
class QTabWidget;
class QWidget;

namespace orb {

struct GridColumn;

// Pieces the harvester's dialogs are built from.
// A column of the harvester's read-only lists: its title is no sort button.
GridColumn listColumn(const char* field, const char* title, int width, bool rowNumber = false);
// A dialog without system buttons: it ends through its own buttons (or Escape).
void withoutSystemButtons(QDialog* dialog);
// The dialog's page control `PageControl1` with its one page `TabSheet1`.
QTabWidget* onePageControl(QWidget* owner, const char* pageCaption, QWidget** page);
// The page control over a row of buttons: `extra` on the left, 确定 (the default) and 取消 on the
// right.
void layOutPageAndButtons(QDialog* dialog, QTabWidget* pages, QPushButton* ok,
                          QPushButton* cancel, QPushButton* extra = nullptr);

} // namespace orb
