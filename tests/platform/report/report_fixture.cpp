/*
 * Builds the templates and made-up rows that the report tests lay out. The two data builders turn
 * a row count into ReportData whose values follow from the row number alone, so a test can work
 * out what to expect. templateOf wraps bands in a report element, and reportFixture loads its
 * template from a file under ORBWELL_REPORT_FIXTURES.
 */
#include "report_fixture.h"

#include <QDate>
#include <QDir>

namespace orb::test {

QString reportFixturePath()
{
    return QDir(QStringLiteral(ORBWELL_REPORT_FIXTURES)).filePath(QStringLiteral("customer_list.xml"));
}

ReportTemplate reportFixture()
{
    return ReportTemplate::load(reportFixturePath());
}

ReportData fixtureCustomers(int count)
{
    static const char* const cities[] = {"成都", "重庆", "西安", "昆明", "贵阳"};
    static const char* const trades[] = {"软件", "贸易", "电子", "物流", "机械"};
    QVector<QVariantList> rows;
    // Counting starts at 1, so the first customer takes the second city and trade: 重庆贸易1有限公司,
    // 028-86000001, 1010.5. City and trade share one index and repeat after five rows; the number
    // keeps the names apart.
    for (int i = 1; i <= count; ++i) {
        const QString city = QString::fromUtf8(cities[i % 5]);
        rows.append({QStringLiteral("%1%2%3有限公司").arg(city, QString::fromUtf8(trades[i % 5])).arg(i),
                     city, QStringLiteral("028-%1").arg(86000000 + i), 1000.0 + i * 10.5});
    }
    return ReportData({{QStringLiteral("客户全称"), QStringLiteral("namefull")},
                       {QStringLiteral("地区"), QStringLiteral("city")},
                       {QStringLiteral("电话"), QStringLiteral("tel")},
                       {QStringLiteral("金额"), QStringLiteral("amount")}},
                      rows);
}

ReportData fixtureContacts(int count)
{
    QVector<QVariantList> rows;
    // The first contact falls on 2024-03-02, a day after the base date; a count of 0 gives no
    // rows.
    for (int i = 1; i <= count; ++i)
        rows.append({QDate(2024, 3, 1).addDays(i), QStringLiteral("王经理"),
                     QStringLiteral("第%1次回访").arg(i)});
    return ReportData({{QStringLiteral("联系日期"), QStringLiteral("contactdate")},
                       {QStringLiteral("联系人"), QStringLiteral("contactman")},
                       {QStringLiteral("联系内容"), QStringLiteral("saywords")}},
                      rows);
}

ReportTemplate templateOf(const QByteArray& bands, const QByteArray& page)
{
    const QByteArray pageLine =
        page.isEmpty() ? QByteArray("<page size=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>")
                       : page;
    return ReportTemplate::fromXml("<report version=\"1\">" + pageLine + bands + "</report>",
                                   QStringLiteral("test.xml"));
}

} // namespace orb::test
