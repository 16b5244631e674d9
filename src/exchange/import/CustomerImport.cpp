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
#include "platform/db/Transaction.h"

#include <QMap>

#include <optional>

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
constexpr int importTemplatePersonColumns[] = {3, 4, 7, 8, 10};
constexpr int importPersonFieldCount = 5;

// The columns the import fills itself, whatever the sheet holds.
const QStringList& customerImportFixedColumns()
{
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
    QStringList taken = customerImportFixedColumns();
    for (int k = 0; k < chosen.size(); ++k) {
        const QString caption = chosen.at(k).trimmed();
        const QString column = fieldtoC(caption, captions);
        if (column.isEmpty() || !writable.contains(column, Qt::CaseInsensitive) ||
            taken.contains(column, Qt::CaseInsensitive))
            continue;
        taken.append(column);
        out.columns.append(column);
        out.sheetColumns.append(k + 1);
    }
    for (int i = 0; i < importPersonFieldCount; ++i) {
        for (int k = 0; k < chosen.size(); ++k) {
            if (chosen.at(k).contains(QString::fromUtf16(importPersonCaptions[i])))
                out.personSheetColumns[i] = k + 1;
        }
    }
    return out;
}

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
    QList<ImportCell> cells;
    for (auto it = limited.cbegin(); it != limited.cend(); ++it)
        cells.append({it.key(), it.value()});
    // Where each sheet column sits among the cells read.
    QMap<int, qsizetype> cellIndex;
    for (qsizetype i = 0; i < cells.size(); ++i)
        cellIndex.insert(cells.at(i).sheetColumn, i);

    const CustomerImportStates& states = request.states;
    const QString rep = session_.currentRep();
    const QStringList columns = layout.columns + customerImportFixedColumns();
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
    const CustomerState state = CustomerState::excelImport(
        states.closed ? CustomerStep::Closed : CustomerStep::Potential,
        states.pool.isEmpty() ? rep : states.pool);

    // Customers and persons are written as the rows are read, in one transaction begun at the
    // first of them.
    struct Writing {
        explicit Writing(Database& db) : tx(db) {}
        Transaction tx;
        qint64 customerBase = 0;
        qint64 personBase = 0;
        std::optional<CustomerService::ImportWriter> customers;
        std::optional<ContactPersonService::ImportWriter> persons;
    };
    ImportCount count;
    std::optional<Writing> writing;
    CustomerService customerService(db_);
    ContactPersonService personService(db_);
    readImportRows(
        request.path, nameColumn, cells,
        [&](int sheetRow, const QStringList& cellValues) {
            if (!writing) {
                writing.emplace(db_);
                db_.lockTableForWrite(importCustomerTable);
                db_.lockTableForWrite(importPersonTable);
                writing->customerBase = customerService.nextId() - 1;
                writing->personBase = IdAllocator::next(db_, importPersonTable, QStringLiteral("ctcID")) - 1;
                writing->customers.emplace(customerService, columns, state, [&](qint64 written) {
                    count.written = written;
                    if (progress)
                        progress(count);
                });
                writing->persons.emplace(personService);
            }
            auto cellOf = [&](int sheetColumn) { return cellValues.at(cellIndex.value(sheetColumn)); };
            const qint64 custID = writing->customerBase + sheetRow - 1;
            QVariantList values;
            for (int sheetColumn : layout.sheetColumns)
                values.append(cellOf(sheetColumn));
            values += fixed;
            writing->customers->add(custID, values);

            QString personFields[importPersonFieldCount];
            for (int i = 0; i < importPersonFieldCount; ++i) {
                if (layout.personSheetColumns[i] > 0)
                    personFields[i] = cellOf(layout.personSheetColumns[i]);
            }
            ContactPerson person;
            person.ctcID = writing->personBase + sheetRow - 1;
            person.custID = custID;
            person.ctcname = personFields[0];
            person.keytitle = personFields[1];
            person.tel = personFields[2];
            person.fax = personFields[3];
            person.email = personFields[4];
            writing->persons->add(person);
        },
        count, progress);
    if (!writing)
        return 0;
    const int written = writing->customers->finish();
    writing->persons->finish();
    writing->tx.commit();
    return written;
}

} // namespace orb
