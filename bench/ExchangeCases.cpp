// The data exchange's paths: the Excel imports of raw data and of customers, reading included.
#include "Bench.h"

#include "core/session/Session.h"
#include "customers/records/CustomerService.h"
#include "exchange/import/CustomerImport.h"
#include "exchange/import/RawDataImport.h"
#include "platform/db/Transaction.h"

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace orb::bench {

namespace {

constexpr int importRows = 10000;

// A sheet with the captions as header and 10 000 rows, written once per file name.
QString writtenImportSheet(const QString& name, const QStringList& captions,
                           const std::function<QStringList(int row)>& cellsOf)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (QFile::exists(path))
        return path;
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions.at(c).toUtf8().constData(), nullptr);
    for (int r = 1; r <= importRows; ++r) {
        const QStringList cells = cellsOf(r);
        for (int c = 0; c < cells.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cells.at(c).toUtf8().constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the benchmark's import sheet");
    return path;
}

// The raw-data template's column order.
QString importSheet()
{
    return writtenImportSheet(QStringLiteral("import.xlsx"), RawDataImport::templateCaptions(), [](int r) {
        return QStringList{QStringLiteral("导入测试客户%1有限公司").arg(r), QStringLiteral("广州"),
                           QStringLiteral("制造"), QStringLiteral("陈%1").arg(r % 500),
                           QStringLiteral("经理"), QStringLiteral("020-8%1").arg(1000000 + r),
                           QStringLiteral("020-9%1").arg(1000000 + r), QStringLiteral("a%1@example.cn").arg(r),
                           QStringLiteral("510000"), QStringLiteral("天河区第%1街").arg(r % 300),
                           QStringLiteral("www.example%1.cn").arg(r), QStringLiteral("年产值过亿的老客户")};
    });
}

// The customer template's column order.
QString customerImportSheet()
{
    return writtenImportSheet(QStringLiteral("customers.xlsx"), CustomerImport::templateCaptions(), [](int r) {
        return QStringList{QStringLiteral("导入测试客户%1有限公司").arg(r), QStringLiteral("导入%1").arg(r),
                           QStringLiteral("陈%1").arg(r % 500), QStringLiteral("经理"), QStringLiteral("广州"),
                           QStringLiteral("制造"), QStringLiteral("020-8%1").arg(1000000 + r),
                           QStringLiteral("020-9%1").arg(1000000 + r), QStringLiteral("510000"),
                           QStringLiteral("a%1@example.cn").arg(r), QStringLiteral("天河区第%1街").arg(r % 300),
                           QStringLiteral("www.example%1.cn").arg(r), QStringLiteral("年产值过亿的老客户")};
    });
}

// The largest customer and contact-person ids before the first customer import.
struct CustomerIdsBefore {
    qint64 customer = -1;
    qint64 person = -1;
};

CustomerIdsBefore& customerIdsBefore()
{
    static CustomerIdsBefore before;
    return before;
}

// The largest raw-data id before the first import: what lies above it the case added.
qint64& idsBefore()
{
    static qint64 before = -1;
    return before;
}

} // namespace

void registerBackupCases(QList<Case>& cases); // BackupCases.cpp

void registerExchangeCases(QList<Case>& cases)
{
    registerBackupCases(cases);
    cases.append({QStringLiteral("excel import: 10 000 raw-data rows, template order"),
                  [](Fixture& f) {
                      Session session;
                      session.setCurrentRep(f.rep);
                      return qint64(RawDataImport(f.db, session)
                                        .run({importSheet(), ImportLayout::Template, {}, false}));
                  },
                  {}, {0, 2000, 200},
                  [](Fixture& f) {
                      importSheet();
                      if (idsBefore() < 0)
                          idsBefore() = f.db.scalar(QStringLiteral("SELECT MAX(matlID) FROM material")).toLongLong();
                  },
                  {}, true, importRows,
                  [](Fixture& f) {
                      f.db.exec(QStringLiteral("DELETE FROM material WHERE matlID > ?"), {idsBefore()});
                      idsBefore() = -1;
                  }});
    cases.append({QStringLiteral("excel import: 10 000 customers with their persons, template order"),
                  [](Fixture& f) {
                      Session session;
                      session.setCurrentRep(f.rep);
                      return qint64(CustomerImport(f.db, session)
                                        .run({customerImportSheet(), ImportLayout::Template, {}, {}}));
                  },
                  {}, {0, 2000, 200},
                  [](Fixture& f) {
                      customerImportSheet();
                      CustomerIdsBefore& before = customerIdsBefore();
                      if (before.customer < 0) {
                          Transaction tx(f.db);
                          before.customer = CustomerService(f.db).nextId() - 1;
                          before.person = f.db.scalar(QStringLiteral("SELECT MAX(ctcID) FROM ctcperson")).toLongLong();
                          tx.commit();
                      }
                  },
                  {}, true, importRows,
                  [](Fixture& f) {
                      CustomerIdsBefore& before = customerIdsBefore();
                      f.db.exec(QStringLiteral("DELETE FROM ctcperson WHERE ctcID > ?"), {before.person});
                      f.db.exec(QStringLiteral("DELETE FROM customer WHERE custID > ?"), {before.customer});
                      before = {};
                  }});
}

} // namespace orb::bench
