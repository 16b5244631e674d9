/*
 * Turns the rows of an Excel sheet into customers, each with one contact person. A layout, fixed
 * or built from chosen captions, says which sheet column feeds which database column. From it the
 * run derives the list of cells to read, an index from sheet column to cell, and a row mapper that
 * the check and the writer share. The shared import driver calls back for checking a row and for
 * creating the writer, which numbers and inserts both records. Values are matched to columns by
 * position alone, so the column lists and value lists must keep the same order.
 */
#include "exchange/import/CustomerImport.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/GridColumns.h"
#include "core/schema/LineText.h"
#include "core/session/Session.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"

#include <QMap>


namespace orb {

namespace {

const QString importCustomerTable = QStringLiteral("customer");
const QString importPersonTable = QStringLiteral("ctcperson");

constexpr ImportTemplateColumn customerTemplateColumns[] = {
    {u"客户全称", "namefull"}, {u"简称", "nameshort"}, {u"负责人", "keyman"}, {u"职务", "keytitle"},
    {u"地区", "city"},         {u"行业", "calling"},   {u"电话", "tel"},      {u"传真", "fax"},
    {u"邮编", "postcode"},     {u"EMAIL", "email"},    {u"地址", "address"},  {u"网址", "website"},
    {u"简介", "resume"},
};

// The person's columns, in the order of ContactPerson's fields below, and in template order the
// sheet columns that fill them.
constexpr const char16_t* importPersonCaptions[] = {u"负责人", u"职务", u"电话", u"传真", u"EMAIL"};
constexpr const char* importPersonColumns[] = {"ctcname", "keytitle", "tel", "fax", "email"};
// Sheet columns count from 1, so 3 is 负责人 and 10 is EMAIL in the template above. Inserting or
// moving a template entry shifts these numbers, and they must be changed with it.
constexpr int importTemplatePersonColumns[] = {3, 4, 7, 8, 10};
constexpr int importPersonFieldCount = 5;

// The columns the import fills itself, whatever the sheet holds.
const QStringList& customerImportFixedColumns()
{
    // The order is a contract with the list of fixed values built in run: the first two take the
    // rep, the third today's date, the last the backdate. A column added or moved here needs its
    // value added or moved there.
    static const QStringList columns = {
        QStringLiteral("devpman"),  QStringLiteral("xsdb"),     QStringLiteral("devpdate"),
        QStringLiteral("relation"), QStringLiteral("followstep"), QStringLiteral("lateset"),
        QStringLiteral("followset"), QStringLiteral("sort"),    QStringLiteral("backdate")};
    return columns;
}

// Where the sheet's columns go: customer columns with their sheet column, and the sheet column
// (0: none) of each person field.
struct CustomerImportLayout {
    QStringList columns;
    QList<int> sheetColumns;
    // Stays 0 for a field no caption matches; person() then leaves that field empty instead of
    // reading a cell.
    int personSheetColumns[importPersonFieldCount] = {};
};

CustomerImportLayout customerTemplateLayout()
{
    CustomerImportLayout out;
    int k = 1;
    for (const ImportTemplateColumn& c : customerTemplateColumns) {
        out.columns.append(QString::fromLatin1(c.column));
        out.sheetColumns.append(k++);
    }
    for (int i = 0; i < importPersonFieldCount; ++i)
        out.personSheetColumns[i] = importTemplatePersonColumns[i];
    return out;
}

// The chosen captions through fieldtoC: a caption without a writable customer column, a column
// the import fills itself and a column already filled by an earlier caption are skipped. Each
// person field takes the right-most column whose caption contains the field's caption.
CustomerImportLayout customerChosenLayout(Database& db, const QStringList& chosen)
{
    const UserCaptions captions = readUserCaptions(db);
    const QStringList& writable = CustomerService::writableColumns();
    CustomerImportLayout out;
    // Starting with the fixed columns lets one test refuse both these and repeated captions, so no
    // column is named twice in the insert.
    QStringList taken = customerImportFixedColumns();
    for (int k = 0; k < chosen.size(); ++k) {
        const QString caption = chosen.at(k).trimmed();
        const QString column = fieldtoC(caption, captions);
        if (column.isEmpty() || !writable.contains(column, Qt::CaseInsensitive) ||
            taken.contains(column, Qt::CaseInsensitive))
            continue;
        taken.append(column);
        out.columns.append(column);
        // The position in the chosen list counts, not the position among accepted columns: if the
        // second of three captions is skipped, the third still reads sheet column 3.
        out.sheetColumns.append(k + 1);
    }
    // This pass ignores which customer columns were taken, so one sheet column can fill both
    // customer and person. There is no break, so a later match overwrites an earlier one: with 电话
    // first and 公司电话 fourth, the person's phone comes from column 4.
    for (int i = 0; i < importPersonFieldCount; ++i) {
        for (int k = 0; k < chosen.size(); ++k) {
            if (chosen.at(k).contains(QString::fromUtf16(importPersonCaptions[i])))
                out.personSheetColumns[i] = k + 1;
        }
    }
    return out;
}

// One sheet row as a customer's values and its person.
struct CustomerImportRow {
    // All three members are references to locals of run, which must outlive this object and every
    // writer using it.
    const CustomerImportLayout& layout;
    const QMap<int, qsizetype>& cellIndex; // where each sheet column sits among the cells read
    const QVariantList& fixed;

    // An unknown sheet column would give index 0 and silently read the first cell. That cannot
    // happen while run enters every column of the layout in the index.
    QString cell(const QStringList& cells, int sheetColumn) const { return cells.at(cellIndex.value(sheetColumn)); }

    QVariantList customer(const QStringList& cells) const
    {
        QVariantList values;
        for (int sheetColumn : layout.sheetColumns)
            values.append(cell(cells, sheetColumn));
        // The sheet's values come first and the fixed ones after, the same order in which run
        // joins the column names for the binding.
        return values + fixed;
    }

    ContactPerson person(const QStringList& cells) const
    {
        QString fields[importPersonFieldCount];
        for (int i = 0; i < importPersonFieldCount; ++i) {
            if (layout.personSheetColumns[i] > 0)
                fields[i] = cell(cells, layout.personSheetColumns[i]);
        }
        ContactPerson p;
        p.ctcname = fields[0];
        p.keytitle = fields[1];
        p.tel = fields[2];
        p.fax = fields[3];
        p.email = fields[4];
        return p;
    }
};

// Customers with their persons: each part locks both tables and reads both id bases anew, the
// customers' over the ids of orders and hand-overs too.
class CustomerRowsWriter final : public ImportWriter {
public:
    CustomerRowsWriter(Database& db, CustomerService& customerService,
                       const CustomerService::ImportedCustomerBinding& binding,
                       ContactPersonService& personService, const CustomerImportRow& row,
                       const std::function<void(qint64)>& written)
        : db_(db)
        , customerService_(customerService)
        , row_(row)
        , customers_(customerService, binding, written)
        , persons_(personService)
    {
    }

    void beginPart() override
    {
        // Both locks come before either id is read; otherwise another session could insert in
        // between and take the same numbers.
        db_.lockTableForWrite(importCustomerTable);
        db_.lockTableForWrite(importPersonTable);
        // One less than the next free id, because offsets start at 1: with 501 free the base is
        // 500, the first row gets 501, and a row at offset 3 gets 503, leaving a gap for rows
        // passed over.
        customerBase_ = customerService_.nextId() - 1;
        personBase_ = IdAllocator::next(db_, importPersonTable, QStringLiteral("ctcID")) - 1;
    }

    void add(qint64 offset, const QStringList& cells) override
    {
        // Customer and person use the same offset on separate bases, so their ids usually differ;
        // the link between them is the custID copied into the person below.
        const qint64 custID = customerBase_ + offset;
        customers_.add(custID, row_.customer(cells));
        ContactPerson person = row_.person(cells);
        person.ctcID = personBase_ + offset;
        person.custID = custID;
        persons_.add(person);
    }

    void finishPart() override
    {
        // Finishes both inserts, customers before the persons that refer to them, as in add.
        customers_.finish();
        persons_.finish();
    }

private:
    Database& db_;
    CustomerService& customerService_;
    const CustomerImportRow& row_;
    qint64 customerBase_ = 0;
    qint64 personBase_ = 0;
    CustomerService::ImportedCustomerInsert customers_;
    ContactPersonService::ImportedPersonInsert persons_;
};

} // namespace

QStringList CustomerImport::templateCaptions() { return importTemplateCaptions(customerTemplateColumns); }

QString CustomerImport::templateText()
{
    return templateCaptions().join(QStringLiteral("  ")) + QLatin1Char(' ');
}

int CustomerImport::run(const CustomerImportRequest& request, const ImportRowProgress& progress)
{
    const int nameColumn = importNameColumn(request.path, request.layout, request.chosen);
    const CustomerImportLayout layout = request.layout == ImportLayout::Chosen
                                            ? customerChosenLayout(db_, request.chosen)
                                            : customerTemplateLayout();

    // Each sheet column read once, limited when any column it fills is a one-line text.
    QMap<int, bool> limited;
    // One sheet column may fill two fields, such as template column 7, the phone of customer and
    // person. The flags are combined with OR, so a limit on either side applies to the single
    // read.
    for (qsizetype i = 0; i < layout.columns.size(); ++i) {
        limited[layout.sheetColumns.at(i)] |=
            !lineTextCaption(importCustomerTable, layout.columns.at(i)).isEmpty();
    }
    for (int i = 0; i < importPersonFieldCount; ++i) {
        if (layout.personSheetColumns[i] > 0) {
            limited[layout.personSheetColumns[i]] |=
                !lineTextCaption(importPersonTable, QString::fromLatin1(importPersonColumns[i])).isEmpty();
        }
    }
    // The map iterates by ascending key, so each sheet column appears once and in sheet order.
    QList<ImportCell> cells;
    for (auto it = limited.cbegin(); it != limited.cend(); ++it)
        cells.append({it.key(), it.value()});
    // Where each sheet column sits among the cells read.
    QMap<int, qsizetype> cellIndex;
    // For sheet columns 2, 5 and 7 the cells sit at 0, 1 and 2, so a sheet number can't be used as
    // a position directly.
    for (qsizetype i = 0; i < cells.size(); ++i)
        cellIndex.insert(cells.at(i).sheetColumn, i);

    const CustomerImportStates& states = request.states;
    const QString rep = session_.currentRep();
    // Same order as customerImportFixedColumns. These values are computed once, so every row of a
    // run carries the same date even if it passes midnight. An invalid backdate becomes a null
    // variant.
    const QVariantList fixed = {
        rep,
        rep,
        Clock::today(),
        trimmedText(states.relation),
        trimmedText(states.followstep),
        trimmedText(states.lateset),
        trimmedText(states.followset),
        trimmedText(states.sort),
        states.backdate.isValid() ? QVariant(states.backdate) : QVariant()};
    // An empty pool means the customer is the rep's own, so the rep's name takes its place.
    const CustomerState state = CustomerState::excelImport(
        states.closed ? CustomerStep::Closed : CustomerStep::Potential,
        states.pool.isEmpty() ? rep : states.pool);
    CustomerService customerService(db_);
    const CustomerService::ImportedCustomerBinding binding(customerService,
                                                           layout.columns + customerImportFixedColumns(), state);

    const CustomerImportRow row{layout, cellIndex, fixed};
    ContactPersonService personService(db_);
    // The check callback binds each row with the placeholder id 0 and drops the result: it is
    // there so that a value a column cannot take fails before anything is written. Real ids exist
    // only once a part has begun.
    return int(importInParts(
        db_,
        {request.path, nameColumn, cells, importCaptions(request.layout, request.chosen, templateCaptions()),
         request.firstRow, request.told},
        {session_.userId(), ImportTag::Customers},
        [&](int, const QStringList& cellValues) { binding.bound(0, row.customer(cellValues)); },
        [&](const std::function<void(qint64)>& written) -> std::unique_ptr<ImportWriter> {
            return std::make_unique<CustomerRowsWriter>(db_, customerService, binding, personService, row, written);
        },
        progress, log_));
}

} // namespace orb
