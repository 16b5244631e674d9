#include "platform/db/Dataset.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/ListReads.h"

#include <QMetaObject>
#include <QSqlQuery>

namespace orb {

QVariant Dataset::sumInDatabase(const QString& field) const
{
    if (!paged_)
        return {};
    const int column = fieldIndex(field);
    if (column < 0 || !Database::isPlainIdentifier(fields_.at(column)))
        return {};
    const QVariant refused{QMetaType::fromType<double>()};
    const ListStatement sum = statement_.summed(pageKey_, fields_.at(column));
    if (readsBeside()) {
        // Shown empty until the total, read beside the window, arrives.
        const QString name = fields_.at(column).toLower();
        // Read again with the list at its next open.
        totalsWanted_.insert(name);
        if (const auto known = totals_.constFind(name); known != totals_.cend())
            return *known;
        if (pagesUnreadable_ || totalsAsked_.contains(name))
            return refused;
        totalsAsked_.insert(name);
        auto total = std::make_shared<QVariant>(refused);
        ListReads::start(
            const_cast<Dataset*>(this), *db_,
            [total, sum](Database& own) {
                QueryRows query = sum.run(own);
                if (query.next())
                    *total = query.value(0);
            },
            [this, total, name, of = totalsOf_](std::exception_ptr failure) {
                if (of != totalsOf_)
                    return;
                totals_.insert(name, failure ? QVariant(QMetaType::fromType<double>()) : *total);
                if (failure)
                    readBesideFailed(failure);
                emit const_cast<Dataset*>(this)->totalsChanged();
            },
            readsFlag());
        return refused;
    }
    try {
        QueryRows query = sum.run(*db_);
        return query.next() ? query.value(0) : refused;
    } catch (const DbError& e) {
        // Asked for while a view paints: treated as a refused page is (Dataset::data).
        qWarning("%s: %s", qUtf8Printable(objectName()), qUtf8Printable(e.message()));
        if (e.cause() == DbError::Cause::ConnectionLost)
            QMetaObject::invokeMethod(
                const_cast<Dataset*>(this),
                [e] {
                    if (const ErrorSink& sink = errorSink())
                        sink(e);
                },
                Qt::QueuedConnection);
        return refused;
    }
}

} // namespace orb
