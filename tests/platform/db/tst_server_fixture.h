#pragma once

// What the tests of a server connection share: the program's connection to a test server through
// a relay the test cuts or freezes, a table of parcels it saves and counts, and the message one
// user action showed.

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"

#include <QString>

#include <functional>
#include <memory>

namespace orb::test::dbserver {

inline const QString serverLostRead = QStringLiteral(
    "与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。");
inline const QString serverLostSave = QStringLiteral(
    "与数据库服务器的连接已中断，资料没有保存。\n请检查网络或数据库服务器，稍后再试一次。");

// One user action with the handlers' one catch: what it showed, empty when it went through.
inline QString shownFor(const std::function<void()>& action)
{
    const qsizetype before = MessageBox::shown().size();
    try {
        action();
    } catch (const std::exception& e) {
        reportError(nullptr, e);
    }
    return MessageBox::shown().size() > before ? MessageBox::shown().last().text : QString();
}

inline void createItems(Database& db)
{
    db.exec(QStringLiteral("CREATE TABLE parcels (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
}

inline void saveItems(Database& db, int first, int last, const std::function<void(int)>& between = {})
{
    Transaction tx(db);
    for (int id = first; id <= last; ++id) {
        db.exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (?, ?)"),
                {id, QStringLiteral("货品%1").arg(id)});
        if (between)
            between(id);
    }
    tx.commit();
}

inline qint64 itemCount(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM parcels")).toLongLong();
}

// The program's connection to a test server runs through a proxy that the test cuts; the
// test's own connection counts what is stored.
struct CutConnection {
    CutConnection()
        : proxy(tdb.settings().host, tdb.settings().port)
    {
        createItems(tdb.db());
        db = tdb.openThrough(proxy.port());
    }
    Database& stored() { return tdb.db(); }

    TestDatabase tdb;
    LoopbackProxy proxy;
    std::unique_ptr<Database> db;
};

} // namespace orb::test::dbserver
