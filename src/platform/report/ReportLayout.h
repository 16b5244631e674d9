#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QRectF>
#include <QStringList>
#include <QVector>

#include <memory>

namespace orb {

// One thing to draw on a prepared page, in mm from the paper's top left corner. It points into
// the template its report was prepared from, which the prepared report keeps.
struct ReportDrawItem {
    const ReportObject* object = nullptr;
    QRectF rect;       // a line runs from rect's top left to its bottom right
    QStringList lines; // a text's lines as they are shown

    // Where the text's line `index` stands (its full width inside the box).
    QRectF lineRect(int index) const;
};

struct PreparedPage {
    QVector<ReportDrawItem> items;
};

// A template laid out over its data: pages of draw items, ready for any painter.
struct PreparedReport {
    std::shared_ptr<const ReportTemplate> source;
    PageSetup page;
    QVector<PreparedPage> pages;
    QStringList warnings;

    // The pages as plain text: a line "page n" per page, then one line per text line shown,
    // headed by its object's name.
    QString textDump() const;
};

// No report goes beyond this many pages: past it prepareReport stops and throws UserRefusal.
constexpr int maxReportPages = 100000;
QString tooManyPagesText(); // 报表超过了100000页，没有生成。

// Lays a template out over the rows of `table` (master band) and `tableContact` (detail band),
// after putting `objectTexts` into the named text objects; each name the template lacks adds
// the warning "模板中没有对象：<name>". `now` gives DATE and TIME. Throws UserRefusal past maxReportPages.
PreparedReport prepareReport(ReportTemplate report, const ReportData& table,
                             const ReportData& tableContact, const ObjectTexts& objectTexts = {},
                             const QDateTime& now = {});

} // namespace orb
