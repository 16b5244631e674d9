#pragma once

#include "core/baseinfo/GridColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orb {

class Database;

// --- The column lists of the console grids (displayfield) ----------------------------------------

// The editor's tabs, in order: 商机跟踪, 客户跟踪, 线索开发, 原料收集, 订单跟踪.
const QList<GridKind>& displayEditorKinds();
QString displayEditorTab(GridKind kind);
// The captions a tab offers besides the user-defined ones, in order.
const QStringList& displayEditorFixedCaptions(GridKind kind);
// The caption columns whose captions a tab offers after the fixed ones (原料收集: none).
QStringList displayEditorCaptionColumns(GridKind kind);

struct DisplayColumnLists {
    QStringList displayed; // the grid's captions, trimmed, in column order
    QStringList available; // what can still be chosen
};

// A tab's two lists: the stored captions of the kind, and the tab's captions (fixed, then the
// non-empty user captions) less one equal entry for each displayed caption. Throws DbError.
DisplayColumnLists loadDisplayColumns(Database& db, GridKind kind);

// The stored captions of a kind, trimmed, in column (`id`) order. Throws DbError.
QStringList displayedColumns(Database& db, GridKind kind);

inline constexpr int minimumDisplayColumns = 3;

enum class DisplaySave { TooFew, Saved };

// Replaces the column list of a kind: ids continue after the largest id of every kind, in the
// displayed order. Fewer than three captions store nothing. The old list goes and the new one
// comes in one transaction, so a refused insert leaves the old list; throws DbError then.
DisplaySave saveDisplayColumns(Database& db, GridKind kind, const QStringList& displayed);

} // namespace orb
