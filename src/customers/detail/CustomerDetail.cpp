/*
 * Turns the mode and the customer id an opener supplies into what the customer detail window may
 * show and do, and reads that data. The free functions work without an instance: they judge the
 * mode, load a list page's dataset, and build the texts and the web address that fields need. A
 * CustomerDetail object binds the database to one rep, so its rights and drop-down lists are that
 * rep's. An absent customer or an unusable text comes back as an empty optional, while database
 * errors pass through to the caller.
 */
#include "customers/detail/CustomerDetail.h"

#include "core/session/Rights.h"
#include "customers/entry/NewCustomerEntry.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orb {

bool isCustomerDetailMode(int tag)
{
    // The opener casts its tag to CustomerDetailMode only after this test, so the bounds must move
    // together with the enum's first and last values.
    return tag >= 1 && tag <= 10;
}

bool detailSaves(CustomerDetailMode mode)
{
    switch (mode) {
    case CustomerDetailMode::TeamMonitor:
    case CustomerDetailMode::OfficeContacts:
    case CustomerDetailMode::OfficeCreated:
        return false;
    // A mode added to the enum lands here and may save unless it is listed above.
    default:
        return true;
    }
}

bool detailRefusesEmptyId(CustomerDetailMode mode)
{
    return mode == CustomerDetailMode::ContactPlatform
        || mode == CustomerDetailMode::OpportunityPlatform || mode == CustomerDetailMode::Order;
}

void loadDetailPage(Dataset& dataset, DetailPage page, qint64 custID)
{
    QString sql;
    QVariantList params = {custID};
    switch (page) {
    case DetailPage::Customer:
    case DetailPage::Resume:
        // Leaves before the close below, so for these two pages the dataset keeps whatever it
        // held.
        return;
    case DetailPage::Persons:
        sql = QStringLiteral("SELECT * FROM ctcperson WHERE custID = ? ORDER BY ctcID");
        break;
    case DetailPage::Contacts:
        sql = QStringLiteral(
            "SELECT * FROM contact WHERE custID = ? ORDER BY contactdate, contactID");
        break;
    case DetailPage::Opportunities:
        sql = QStringLiteral("SELECT * FROM opportunity WHERE custID = ? ORDER BY optyID");
        break;
    case DetailPage::Orders:
        sql = QStringLiteral("SELECT * FROM orders WHERE custID = ? ORDER BY orderID");
        break;
    case DetailPage::History:
        sql = QStringLiteral("SELECT * FROM custchange WHERE changestate = ? AND custID = ? "
                             "ORDER BY actdate DESC, acttime DESC, id DESC");
        // The state is the first placeholder in this statement and the id the second, so it has to
        // go in front of custID.
        params.prepend(QStringLiteral("调配"));
        break;
    }
    dataset.close();
    dataset.open(sql, params);
}

QString appendChoice(const QString& current, const QString& choice, bool trimCurrent)
{
    const QString value = trimmedText(choice);
    if (value.isEmpty())
        return current;
    // The emptiness test trims in both cases; trimCurrent only decides what is kept. With "A " and
    // "B" the result is "A,B" when trimming and "A ,B" when not.
    const QString base = trimCurrent ? trimmedText(current) : current;
    if (trimmedText(current).isEmpty())
        return value;
    return base + QStringLiteral(",") + value;
}

std::optional<QUrl> websiteUrl(const QString& text)
{
    QString address = trimmedText(text);
    if (address.isEmpty())
        return std::nullopt;
    // A scheme is letters before "://"; anything else is taken as a host name.
    const int separator = address.indexOf(QStringLiteral("://"));
    // A text that begins with the separator gives index 0, so nothing is prepended and its missing
    // scheme is refused below.
    if (separator < 0)
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

CustomerDetail::CustomerDetail(Database& db, const QString& currentRep)
    : db_(db)
    , rep_(currentRep)
{
}

QString CustomerDetail::noCustomerMessage() { return QStringLiteral("没有客户。"); }
QString CustomerDetail::customerGoneMessage() { return QStringLiteral("客户已不存在。"); }
QString CustomerDetail::websiteRefusedMessage()
{
    return QStringLiteral("只能打开http或https开头的网址。");
}

std::optional<qint64> CustomerDetail::customerId(const QString& text)
{
    bool ok = false;
    // Zero and negative numbers pass as ids; whether such a customer exists is settled by
    // customer().
    const qint64 id = trimmedText(text).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<CustomerTexts> CustomerDetail::customer(qint64 custID)
{
    QueryRows row = db_.query(QStringLiteral("SELECT * FROM customer WHERE custID = ?"), {custID});
    if (!row.next())
        return std::nullopt;
    static const QStringList dateColumns = {QStringLiteral("collectdate"),
                                            QStringLiteral("devpdate"), QStringLiteral("lastdate"),
                                            QStringLiteral("backdate")};
    CustomerTexts texts;
    const QSqlRecord record = row.record();
    for (int i = 0; i < record.count(); ++i) {
        // Lower case makes the keys match the column names used by the window's field map, however
        // the database spells them.
        const QString column = record.fieldName(i).toLower();
        const QVariant value = row.value(i);
        texts.insert(column, dateColumns.contains(column) ? dateText(toDate(value))
                                                          : trimmedValue(value));
    }
    return texts;
}

bool CustomerDetail::mayPrint()
{
    return repHasFlag(db_, rep_, QStringLiteral("print7"));
}

bool CustomerDetail::mayChooseTrackingRep()
{
    return repHasFlag(db_, rep_, QStringLiteral("new8"));
}

QStringList CustomerDetail::curveTitles()
{
    // A new-customer entry is built just for the call, so this window and that entry offer the
    // same choices.
    return NewCustomerEntry(db_, rep_).curveTitles();
}

QStringList CustomerDetail::trackingReps()
{
    return NewCustomerEntry(db_, rep_).trackingReps();
}

QStringList CustomerDetail::productNames()
{
    return NewCustomerEntry(db_, rep_).productNames();
}

} // namespace orb
