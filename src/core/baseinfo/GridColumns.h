#pragma once

#include <QHash>
#include <QString>

#include <initializer_list>

namespace orb {

// The captions of the user-defined fields as they stand in the fieldinfo row, keyed by its column
// names ("c1" … "c10", "m1" … "m12", "s1" … "s10", "d1" … "d15", "z1" … "z3").
using UserCaptions = QHash<QString, QString>;

// A fixed caption and the column it names.
struct CaptionColumn {
    const char16_t* caption;
    const char* column;
};

// A run of user-defined captions: fieldinfo columns captionPrefix1 … captionPrefixN name the
// spare columns columnPrefix1 … columnPrefixN.
struct UserCaptionRun {
    const char* captionPrefix;
    const char* columnPrefix;
    int count;
};

// Turns a caption into a column: every fixed caption is compared in order, then every non-empty
// user caption of the runs in order, and the last match wins. Empty when nothing matches.
QString mapCaption(const QString& caption, std::initializer_list<CaptionColumn> fixed,
                   std::initializer_list<UserCaptionRun> user, const UserCaptions& userCaptions);

// Caption-to-column mappings. Grid columns, search fields and export columns are chosen by their
// caption; these turn a caption into a table column. The fixed captions are compared first, then
// the user-defined ones, and the last match wins, so a user caption equal to a fixed one names the
// spare column. The result is always a column name from the tables in GridColumns.cpp, or empty
// when nothing matches: a caption is never used as a column name itself.
QString fieldtoC(const QString& caption, const UserCaptions& userCaptions); // customer
QString fieldtoM(const QString& caption, const UserCaptions& userCaptions); // material (raw data)
QString fieldtoS(const QString& caption, const UserCaptions& userCaptions); // opportunity
QString fieldtoD(const QString& caption, const UserCaptions& userCaptions); // orders
QString fieldtoZ(const QString& caption, const UserCaptions& userCaptions); // source

// Width in pixels of a grid column with this caption.
int fieldtoWidth(const QString& caption);

// The console grids whose columns users choose (displayfield.tablename).
enum class GridKind { Customer, Opportunity, Orders, MaterialC, Material };

// What a console grid of a kind is made of.
struct GridKindLayout {
    const char* name;     // displayfield.tablename
    const char* table;    // the record table it lists
    const char* idField;  // column 0 (the running number) is bound to it
    const char* sumField; // nullptr: no amount footer
    int frozen;           // frozen columns
};
GridKindLayout gridKindLayout(GridKind kind);

// The displayfield.tablename of a kind: "customer", "opportunity", "orders", "materialC",
// "material".
QString gridKindName(GridKind kind);

// The caption-to-column mapping a kind uses.
QString mapGridCaption(GridKind kind, const QString& caption, const UserCaptions& userCaptions);

} // namespace orb
