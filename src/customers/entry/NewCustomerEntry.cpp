/*
 * Fills, checks and stores the form for a new customer on behalf of one rep, whose trimmed name is
 * held for the life of the object. A form starts from blankForm or fromRawData, and save then
 * either updates the customer already inserted from it or hands over to insertNew. An insert
 * writes the customer together with its review reminders, raw-data mark, contact person and first
 * contact entry in one transaction. The other methods supply the choices and rights the form
 * needs, read from the database for that rep.
 */
#include "customers/entry/NewCustomerEntry.h"

#include "core/rawdata/RawDataService.h"
#include "core/reminders/ReminderService.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "customers/entry/DuplicateCheck.h"
#include "customers/records/CustomerLookup.h"
#include "customers/records/ReminderTime.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

// A list shorter than expected yields an empty string for the missing positions, so customerFields
// can write a fixed set of columns whatever the list length. The index must not be negative.
QString fieldAt(const QStringList& list, int index)
{
    return index < list.size() ? list.at(index) : QString();
}

} // namespace

// --- Form ------------------------------------------------------------------------------------

QString NewCustomerForm::nowman() const
{
    // Only a personal customer takes its value from the form, and it may be empty; save refuses
    // that case. The pools use their fixed texts and ignore trackingRep.
    switch (tracking) {
    case TrackingType::Personal: return trimmedText(trackingRep);
    case TrackingType::Shared: return poolText(CustomerPool::Shared);
    case TrackingType::Reserve: return poolText(CustomerPool::Reserve);
    }
    return {};
}

// Maps form members to customer columns, some under other names: mobile goes to add1 and products
// to add2. The step, the tracking rep and xsdb are left out on purpose of the map's scope: save
// and insertNew pass the first two separately, and only insertNew adds xsdb.
QVariantMap NewCustomerForm::customerFields() const
{
    QVariantMap f;
    f.insert(QStringLiteral("namefull"), namefull);
    f.insert(QStringLiteral("nameshort"), nameshort);
    f.insert(QStringLiteral("keyman"), keyman);
    f.insert(QStringLiteral("keytitle"), keytitle);
    f.insert(QStringLiteral("tel"), tel);
    f.insert(QStringLiteral("fax"), fax);
    f.insert(QStringLiteral("add1"), mobile);
    f.insert(QStringLiteral("postcode"), postcode);
    f.insert(QStringLiteral("email"), email);
    f.insert(QStringLiteral("address"), address);
    f.insert(QStringLiteral("website"), website);
    f.insert(QStringLiteral("city"), city);
    f.insert(QStringLiteral("calling"), calling);
    // List positions start at 0 and columns at 1: fields[0] goes to field1 and fields[9] to
    // field10. The clues below follow the same pattern up to clue12.
    for (int i = 0; i < 10; ++i)
        f.insert(QStringLiteral("field%1").arg(i + 1), fieldAt(fields, i));
    f.insert(QStringLiteral("followstep"), followstep);
    f.insert(QStringLiteral("collectdate"), boundDate(collectdate));
    f.insert(QStringLiteral("devpdate"), boundDate(devpdate));
    f.insert(QStringLiteral("devpman"), devpman);
    f.insert(QStringLiteral("collectman"), collectman);
    f.insert(QStringLiteral("followset"), followset);
    f.insert(QStringLiteral("backdate"), boundDate(backdate));
    f.insert(QStringLiteral("lateset"), lateset);
    f.insert(QStringLiteral("relation"), relation);
    f.insert(QStringLiteral("sort"), sort);
    f.insert(QStringLiteral("lastman"), lastman);
    f.insert(QStringLiteral("add2"), products);
    f.insert(QStringLiteral("devpsay"), devpsay);
    for (int i = 0; i < 12; ++i)
        f.insert(QStringLiteral("clue%1").arg(i + 1), fieldAt(clues, i));
    f.insert(QStringLiteral("resume"), resume);
    // A new customer counts as contacted on the day it was developed.
    f.insert(QStringLiteral("lastdate"), boundDate(devpdate));
    return f;
}

// --- Entry -----------------------------------------------------------------------------------

NewCustomerEntry::NewCustomerEntry(Database& db, const QString& currentRep)
    : db_(db)
    , rep_(trimmedText(currentRep))
{
}

QString NewCustomerEntry::emptyNamesMessage() { return QStringLiteral("<客户全称><客户简称>都不能为空"); }
QString NewCustomerEntry::nameUsedMessage() { return QStringLiteral("你已添加了这个客户的信息。请重输。"); }
QString NewCustomerEntry::telephoneUsedMessage()
{
    return QStringLiteral("你已添加了重复的电话号码信息。请重输。");
}
QString NewCustomerEntry::emptyTrackingRepMessage()
{
    return QStringLiteral("个人跟踪的客户<正在跟踪人>不能为空。");
}
QString NewCustomerEntry::savedMessage() { return QStringLiteral("已添加了一个新的客户."); }
QString NewCustomerEntry::firstContactText() { return QStringLiteral("建立客户线索。"); }

// Sizes both lists in full, so that code such as fromRawData can assign to clues by index without
// growing them. The rep becomes the developer and today the development date.
NewCustomerForm NewCustomerEntry::blankForm(const QDate& today) const
{
    NewCustomerForm form;
    form.fields = QStringList(10, QString());
    form.clues = QStringList(12, QString());
    form.step = stepText(CustomerStep::Potential);
    form.followstep = defaultFollowStep();
    form.followset = defaultCurve();
    form.lateset = defaultLateSet();
    form.relation = defaultRelation();
    form.devpman = rep_;
    form.devpdate = today;
    form.tracking = TrackingType::Personal;
    return form;
}

// The default curve is looked up by title alone, while other curves must also belong to this rep.
// If several rows match, the lowest curveID decides. A null result counts as 0 days.
int NewCustomerEntry::firstCallBackDays(const QString& curve)
{
    const QString title = trimmedText(curve);
    QVariant days;
    if (title == defaultCurve()) {
        days = db_.scalar(QStringLiteral("SELECT times2 FROM curve WHERE title = ? ORDER BY curveID"),
                          {title});
    } else {
        days = db_.scalar(
            QStringLiteral("SELECT times2 FROM curve WHERE title = ? AND xsdb = ? ORDER BY curveID"),
            {title, rep_});
    }
    return days.isNull() ? 0 : days.toInt();
}

// With today as 10 May and a first interval of 3 days this gives 13 May; with no interval found it
// gives today.
QDate NewCustomerEntry::backdateFor(const QString& curve, const QDate& today)
{
    return today.addDays(firstCallBackDays(curve));
}

QStringList NewCustomerEntry::curveTitles()
{
    QStringList titles = {defaultCurve()};
    QueryRows rows = db_.query(
        QStringLiteral("SELECT title FROM curve WHERE xsdb = ? ORDER BY curveID"), {rep_});
    while (rows.next()) {
        const QString title = trimmedValue(rows.value(0));
        // The default title already heads the list, so a curve of the rep's own with that title is
        // not listed twice.
        if (title != defaultCurve())
            titles.append(title);
    }
    return titles;
}

QStringList NewCustomerEntry::trackingReps()
{
    return GroupScope::ofRep(db_, rep_).reps(db_);
}

bool NewCustomerEntry::mayChooseTrackingRep()
{
    return repHasFlag(db_, rep_, QStringLiteral("new8"));
}

bool NewCustomerEntry::mayAddCustomer()
{
    return repHasFlag(db_, rep_, QStringLiteral("aa5"));
}

// Names of one product type stand together, in productID order within the type. The type serves
// only the sorting and is not returned.
QStringList NewCustomerEntry::productNames()
{
    QStringList names;
    QueryRows rows = db_.query(QStringLiteral(
        "SELECT productname, producttype FROM product ORDER BY producttype, productID"));
    while (rows.next())
        names.append(trimmedValue(rows.value(0)));
    return names;
}

// Starts from blankForm, so whatever the raw row does not supply keeps its default. The short name
// is among these and stays empty, so the user must enter one before save accepts the form. An
// unknown matlID gives nullopt.
std::optional<NewCustomerForm> NewCustomerEntry::fromRawData(qint64 matlID, const QDate& today)
{
    QueryRows row = db_.query(QStringLiteral("SELECT * FROM material WHERE matlID = ?"), {matlID});
    if (!row.next())
        return std::nullopt;
    // Reads from the row that next() has just moved to, so it may only be called after that test
    // has succeeded.
    auto value = [&row](const char* column) {
        return trimmedValue(row.value(QLatin1String(column)));
    };

    NewCustomerForm form = blankForm(today);
    form.namefull = value("namefull");
    form.keyman = value("keyman");
    form.fax = value("fax");
    form.tel = value("tel");
    form.email = value("email");
    form.address = value("addr");
    form.website = value("website");
    form.collectdate = toDate(row.value(QStringLiteral("collectdate")));
    form.postcode = value("postcode");
    form.mobile = value("add1");
    form.city = value("city");
    form.collectman = value("collectman");
    const QString developer = value("devpman");
    // A pooled row names no real developer, so the current rep takes that place. Other values are
    // kept, even an empty one.
    form.devpman = developer == QStringLiteral("共享") ? rep_ : developer;
    form.calling = value("calling");
    form.keytitle = value("keytitle");
    form.resume = value("resume");
    form.devpsay = value("devpsay");
    for (int i = 0; i < 12; ++i)
        form.clues[i] = trimmedValue(row.value(QStringLiteral("clue%1").arg(i + 1)));
    form.devpdate = today;
    return form;
}

// A set `inserted` means this form has already been stored, so the call changes that customer
// instead of adding a second one. On that path mode, matlID, review and now are not used, and no
// duplicate check runs. The checks on names and tracking rep apply to both paths.
NewCustomerEntry::SaveResult NewCustomerEntry::save(const NewCustomerForm& form,
                                                     NewCustomerMode mode, qint64 matlID,
                                                     const ReviewRequest& review,
                                                     std::optional<qint64> inserted,
                                                     const QDateTime& now)
{
    SaveResult refused;
    // Names of spaces alone count as empty. This has to come before insertNew, whose name check
    // would otherwise compare blank values.
    if (trimmedText(form.namefull).isEmpty() || trimmedText(form.nameshort).isEmpty()) {
        refused.message = emptyNamesMessage();
        return refused;
    }
    // A personal customer without a rep would show in nobody's list.
    if (form.tracking == TrackingType::Personal && form.nowman().isEmpty()) {
        refused.message = emptyTrackingRepMessage();
        return refused;
    }

    if (inserted) {
        CustomerService customers(db_);
        // Both updates share one transaction, so the fields cannot be stored without the matching
        // step and tracking rep. A step text that is not recognised falls back to Potential, as it
        // does on insert.
        Transaction tx(db_);
        customers.updateFields(*inserted, form.customerFields());
        customers.setByUser(*inserted, stepFromText(form.step).value_or(CustomerStep::Potential),
                            std::nullopt, form.nowman());
        tx.commit();
        SaveResult updated;
        updated.outcome = SaveResult::Outcome::Updated;
        updated.custID = *inserted;
        return updated;
    }

    return insertNew(form, mode, matlID, review, now);
}

NewCustomerEntry::SaveResult NewCustomerEntry::insertNew(const NewCustomerForm& form,
                                                          NewCustomerMode mode, qint64 matlID,
                                                          const ReviewRequest& review,
                                                          const QDateTime& now)
{
    // The transaction opens before the lock, and the lock precedes the checks and the new ID.
    // Taken later, it would let two users pass the same check and both insert. A refusal returns
    // without reaching commit and before any row is written.
    Transaction tx(db_);
    // The duplicate checks and the insert they guard run while no other user saves a customer.
    db_.lockTableForWrite(QStringLiteral("customer"));
    SaveResult result;
    if (nameAlreadyUsed(db_, form.namefull, form.nameshort)) {
        result.message = nameUsedMessage();
        return result;
    }
    if (telephoneAlreadyUsed(db_, form.tel)) {
        result.message = telephoneUsedMessage();
        return result;
    }

    CustomerService customers(db_);
    // The ID is fetched before the insert because the reminders, contact person and contact entry
    // below all refer to it.
    const qint64 custID = customers.nextId();
    QVariantMap fields = form.customerFields();
    // xsdb holds the rep who enters the customer, which may differ from the tracking rep given to
    // newEntry. For a shared customer, for example, nowman is the pool text while xsdb is still
    // this rep.
    fields.insert(QStringLiteral("xsdb"), rep_);
    const CustomerStep step = stepFromText(form.step).value_or(CustomerStep::Potential);
    customers.insert(fields, CustomerState::newEntry(step, form.nowman()), custID);

    // The reminders carry the full name from the review request, not the one in the form. They are
    // written inside the transaction, so they depend on the same commit as the customer.
    if (review.requested)
        result.reminders = writeReviewReminders(custID, review.namefull, now);

    if (mode == NewCustomerMode::RawData) {
        // The single-row conversion keeps a pooled row's developer "共享".
        RawDataService(db_).markConverted(matlID, rep_, now.date(), false);
    }

    const QString keyman = trimmedText(form.keyman);
    // Without a key person no ctcperson row is written, but the contact entry below still is, with
    // an empty contactman.
    if (!keyman.isEmpty()) {
        db_.exec(QStringLiteral("INSERT INTO ctcperson (ctcID, ctcname, keytitle, custID, tel, fax, "
                                "email, mobile, title) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {IdAllocator::next(db_, QStringLiteral("ctcperson"), QStringLiteral("ctcID")),
                  keyman, trimmedText(form.keytitle), custID, trimmedText(form.tel),
                  trimmedText(form.fax), trimmedText(form.email), trimmedText(form.mobile),
                  QString(20, QLatin1Char(' '))});
    }

    // The date comes from the form's development date and the time from the moment of saving. A
    // form dated 3 May and saved on 5 May at 14:30 is thus entered under 3 May with the time taken
    // from 14:30.
    db_.exec(QStringLiteral("INSERT INTO contact (contactID, custID, nameshort, contactman, "
                            "contactdate, sales, xsdb, add1, saywords) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {IdAllocator::next(db_, QStringLiteral("contact"), QStringLiteral("contactID")), custID,
              trimmedText(form.nameshort), keyman, boundDate(form.devpdate), rep_, rep_,
              contactTimeText(now.time()), firstContactText()});

    tx.commit();
    result.outcome = SaveResult::Outcome::Inserted;
    result.custID = custID;
    result.message = savedMessage();
    return result;
}

// Returns what managerNotices reports, which insertNew passes on in the result. The due date and
// time are both derived from the one `now` of the save, so they belong together.
int NewCustomerEntry::writeReviewReminders(qint64 custID, const QString& namefull,
                                           const QDateTime& now)
{
    const ReminderMoment due = reminderMomentAfter(now);
    return ReminderService(db_).managerNotices(ReminderKind::DuplicateReview, custID, namefull,
                                               due.date, due.time);
}

QStringList NewCustomerEntry::lookupScopeNames()
{
    return CustomerLookup(db_, rep_).names();
}

} // namespace orb
