// The data exchange's paths: the Excel import of raw data, its reading included.
#include "Bench.h"

#include "core/session/Session.h"
#include "exchange/import/RawDataImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace orb::bench {

namespace {

constexpr int importRows = 10000;

// A sheet in the template's column order, header and 10 000 named rows, written once.
QString importSheet()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.xlsx"));
    if (QFile::exists(path))
        return path;
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const QStringList captions = RawDataImport::templateCaptions();
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions.at(c).toUtf8().constData(), nullptr);
    for (int r = 1; r <= importRows; ++r) {
        const QStringList cells = {QStringLiteral("导入测试客户%1有限公司").arg(r), QStringLiteral("广州"),
                                   QStringLiteral("制造"), QStringLiteral("陈%1").arg(r % 500),
                                   QStringLiteral("经理"), QStringLiteral("020-8%1").arg(1000000 + r),
                                   QStringLiteral("020-9%1").arg(1000000 + r), QStringLiteral("a%1@example.cn").arg(r),
                                   QStringLiteral("510000"), QStringLiteral("天河区第%1街").arg(r % 300),
                                   QStringLiteral("www.example%1.cn").arg(r), QStringLiteral("年产值过亿的老客户")};
        for (int c = 0; c < cells.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cells.at(c).toUtf8().constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the benchmark's import sheet");
    return path;
}

// The largest raw-data id before the first import: what lies above it the case added.
qint64& idsBefore()
{
    static qint64 before = -1;
    return before;
}

} // namespace

void registerExchangeCases(QList<Case>& cases)
{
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
}

} // namespace orb::bench
