/*
 * Acts on widgets as a user would, by raising the signals and events that come with picking,
 * typing and clicking.
 */
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/grid/DataGrid.h"

namespace orb::test {

void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A failure returns from this helper only; the calling test runs on, already marked as failed.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex() never emits `activated`, which Qt keeps for the user's own choice, so it
    // is raised by hand.
    Q_EMIT box->activated(index);
}

void type(QLineEdit* edit, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

void clickRow(DataGrid* grid, int viewRow, Qt::KeyboardModifiers modifiers)
{
    const QRect cell = grid->visualRect(grid->model()->index(viewRow, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

} // namespace orb::test
