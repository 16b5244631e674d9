#include "exchange/import/ImportChoices.h"

#include "exchange/import/ImportTexts.h"
#include "platform/excel/SpreadsheetReader.h"

namespace orb {

namespace {

constexpr int referenceCount = 50;

} // namespace

QStringList importCandidates(ImportTag tag, const UserCaptions& captions)
{
    const bool customers = tag == ImportTag::Customers;
    QStringList out;
    if (!customers)
        out.append(importIgnoredColumn());
    for (const char* caption : {"客户全称", "客户简称", "负责人", "职务", "行业", "地区", "电话", "传真",
                                "手机", "邮编", "EMAIL", "地址", "网址", "简介"}) {
        const QString text = QString::fromUtf8(caption);
        if (customers || text != QStringLiteral("客户简称"))
            out.append(text);
    }
    const QChar prefix = customers ? QLatin1Char('c') : QLatin1Char('m');
    const int count = customers ? 10 : 12;
    for (int i = 1; i <= count; ++i) {
        const QString caption = captions.value(prefix + QString::number(i)).trimmed();
        if (!caption.isEmpty())
            out.append(caption);
    }
    return out;
}

QStringList referenceCaptions(const QString& path)
{
    const SheetRow first = readFirstRow(path);
    QStringList out;
    for (int column = 1; column <= referenceCount; ++column)
        out.append(first.cell(column).trimmed());
    return out;
}

QString missingRequiredCaption(ImportTag tag, const QStringList& chosen)
{
    auto contains = [&chosen](const QString& required) {
        for (const QString& caption : chosen) {
            if (caption.contains(required))
                return true;
        }
        return false;
    };
    if (!contains(QStringLiteral("客户全称")))
        return QStringLiteral("<客户全称>一定得选上!");
    if (tag == ImportTag::Customers && !contains(QStringLiteral("客户简称")))
        return QStringLiteral("<客户简称>一定得选上!");
    return {};
}

QString chosenDisplayText(const QStringList& chosen)
{
    QString out;
    for (const QString& caption : chosen)
        out += caption.trimmed() + QStringLiteral("  ");
    return out;
}

} // namespace orb
