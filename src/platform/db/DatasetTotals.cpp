#include "platform/db/Dataset.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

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
    try {
        QueryRows query = runPaged(
            pageKey_, QStringLiteral("COALESCE(SUM(orb_page.%1), 0)").arg(fields_.at(column)), {},
            {});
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
