#pragma once

#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "reports/drilldown/Toppthing.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"

#include <QTest>

// What the analysis-detail window showed when it opened: its Tag, grid, list, the ids of the
// list's rows, its columns and count footer. The window is closed once read.
namespace orb::test {

struct DetailWindowSeen {
    int tag = 0;
    QString grid;
    const QAbstractItemModel* list = nullptr;
    QList<qint64> ids;
    QStringList titles;
    int frozen = -1;
    QString countFooter;
};

// Reads the next analysis-detail window into `seen` (and saves it to `shot` unless empty).
inline void watchDetailWindow(QList<DetailWindowSeen>& seen, const QString& idField,
                              const QString& shot = {})
{
    whenModalShown([&seen, idField, shot](QWidget* window) {
        auto* details = qobject_cast<Toppthing*>(window);
        QVERIFY(details);
        DataGrid* grid = details->shownGrid();
        QVERIFY(grid);
        DetailWindowSeen s;
        s.tag = details->tag();
        s.grid = grid->objectName();
        s.list = grid->dataModel();
        if (const auto* rows = dynamic_cast<const Dataset*>(grid->dataModel())) {
            for (int row = 0; row < rows->count(); ++row)
                s.ids << rows->fieldValue(row, idField).toLongLong();
        }
        s.frozen = grid->frozenColumns();
        for (int column = 0; column < grid->columns().size(); ++column) {
            s.titles << grid->columns()[column].title;
            if (grid->columns()[column].footer.kind == GridFooter::Kind::Count)
                s.countFooter = grid->footerText(column);
        }
        seen << s;
        if (!shot.isEmpty())
            QVERIFY(saveWindowShot(details, shot));
        details->accept();
    });
}

} // namespace orb::test
