#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orb {

class Database;
class Dataset;

// The two tables of real product lines; the staging list fills the parent key of one of them.
enum class LineTable {
    Opportunity, // oppproduct, under opportunity.optyID
    Order,       // orderproduct, under orders.orderID
};

QString lineTableName(LineTable table);   // oppproduct / orderproduct
QString lineParentKey(LineTable table);   // optyID / orderID
QString lineParentTable(LineTable table); // opportunity / orders

// One product line as its entry fields hold it: every value as text.
struct ProductLine {
    QString producttype;
    QString productname;
    QString remark;
    QString sellprice; // unit price
    QString sellnum;   // quantity
    QString lessmoney; // discount, an amount of money
    QString sellmoney; // amount
    QString baseprice; // unit cost
    QString leftmoney; // profit
    QString moneykind; // currency

    // The line of one row of a line list (numbers in general form, texts trimmed).
    static ProductLine fromRow(const Dataset& list, int row);
    // The ten line columns with their trimmed texts; the writers bind each as its column takes
    // it (an empty number stays empty, a text that is no number is refused with NotANumber).
    QVariantMap columnValues() const;
    bool operator==(const ProductLine&) const = default;
};

// The ten columns of a line in the order the editor writes them.
const QStringList& productLineColumns();

// The line as "保存" stores it: empty quantity, discount, amount, price and cost become "0";
// amount = quantity × price − discount; profit = (price − cost) × quantity (the discount does
// not lower the profit); both in general number text, whatever was typed into them. Throws
// NotANumber when one of the five is not a number.
ProductLine computeLine(const ProductLine& entered);

// --- The staging list -------------------------------------------------------------------------
// The creating dialogs keep their lines in the data module's `midproduct` list until their
// record has an id. Its edits stay in memory: nothing ever reaches the table.
namespace staging {

// Empties the list by loading it again.
void load(Dataset& list);
// Appends a line with id = the last staged id + 1 (1 in an empty list) under `parentId` (0
// while the record is not saved). Returns the id.
qint64 add(Dataset& list, LineTable parent, qint64 parentId, const ProductLine& line);
// Rewrites the ten columns of the staged line `lineId`; the list's current row stays where it
// is. False when the list holds no such line.
bool change(Dataset& list, qint64 lineId, const ProductLine& line);
// An order made from an opportunity starts with a copy of the opportunity's lines.
void seedFromOpportunity(Dataset& list, Database& db, qint64 optyID);

} // namespace staging

// What a commit wrote.
struct CommittedLines {
    int lines = 0;
    double amounts = 0; // sum of sellmoney
    double profits = 0; // sum of leftmoney
};

// The product lines of opportunities and orders in the database, their totals on the parent
// record, and the catalogue look-ups of the line editor. Statements throw DbError.
class ProductLineService {
public:
    explicit ProductLineService(Database& db) : db_(db) {}

    // Opens `list` on the lines of one parent, in id order.
    void openLines(Dataset& list, LineTable table, qint64 parentId);

    // One line under an existing parent, with the next id of its table. Returns the id.
    qint64 addLine(LineTable table, qint64 parentId, const ProductLine& line);
    // Rewrites the ten columns of one line. Refused (UserRefusal) when the line is gone.
    void changeLine(LineTable table, qint64 lineId, const ProductLine& line);
    void deleteLine(LineTable table, qint64 lineId);

    // Writes the staged lines under a saved parent (ids largest + 1 + i in staging order) and
    // then the totals rule, all in one transaction: the whole commit lands or nothing does. With
    // parent id 0 or an empty list nothing is written. A parent that no longer exists is refused
    // (UserRefusal) and nothing is written.
    CommittedLines commit(const Dataset& staged, LineTable target, qint64 parentId);

    // The totals of a record from its stored lines (the windows that edit real lines do this
    // when they save or close): a sum that is not 0 replaces the total the user typed.
    void recomputeTotals(LineTable table, qint64 parentId);

    // --- Catalogue look-ups ---
    // The product names of a category; nothing for an empty category.
    std::optional<QStringList> namesOfType(const QString& type);
    // Price, cost and currency of a product name (the first product of that name); all three
    // empty for a name the catalogue does not hold. Nothing for an empty name.
    struct Prices {
        QString sellprice;
        QString baseprice;
        QString moneykind;
    };
    std::optional<Prices> pricesOf(const QString& productname);

    // The message for a commit whose record is gone.
    static QString parentGoneMessage(LineTable table);
    // The message for a change of a line that is gone.
    static QString lineGoneMessage();

private:
    void applyTotals(LineTable table, qint64 parentId, double amounts, double profits);
    bool parentExists(LineTable table, qint64 parentId);

    Database& db_;
};

} // namespace orb
