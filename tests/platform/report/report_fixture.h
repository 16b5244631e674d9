#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"
#include "support/PdfText.h"

namespace orb::test {

// The Chinese fixture template of the report tests: every band and object kind.
QString reportFixturePath();
ReportTemplate reportFixture();

// `count` customers for the fixture, captioned as a report caller would: 客户全称 (namefull),
// 地区 (city), 电话 (tel), 金额 (amount).
ReportData fixtureCustomers(int count);
// `count` contact records: 联系日期, 联系人, 联系内容.
ReportData fixtureContacts(int count);

// A template from its bands' XML, on an A4 page with 10 mm margins.
ReportTemplate templateOf(const QByteArray& bands, const QByteArray& page = {});

} // namespace orb::test
