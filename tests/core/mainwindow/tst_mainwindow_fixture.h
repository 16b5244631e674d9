/*
 * Builds a main window wired to a fresh test database and takes it down again in a fixed order.
 * The constructor sets test mode first, creates the GUI, hands the database connection to the data
 * module and only then shows the session. Connection selects how far this goes: None stops after
 * the GUI, and Broken drops one table before the hand-over.
 */
#pragma once

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"

#include <QLineEdit>

#include <memory>

namespace orb::test {

// The main window as the login leaves it for one rep: a test database handed to the data
// module, the rep in Edit25, pages and the desktop in test mode.
class MainFixture {
public:
    enum class Connection { None, Working, Broken };

    explicit MainFixture(Connection connection = Connection::Working)
    {
        BrowserPane::setTestMode(true);
        Shell::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // Here database_ and db_ stay null and no session is shown, so db(), database() and
        // pictureSetting() must not be called.
        if (connection == Connection::None)
            return;
        database_ = std::make_unique<TestDatabase>();
        db_ = &database_->db();
        db_->exec(QStringLiteral("INSERT INTO users (userID, username, xsdb, pictag, picpath) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {901, QStringLiteral("zhang"), rep(), QStringLiteral("0"), QString()});
        if (connection == Connection::Broken)
            db_->exec(QStringLiteral("DROP TABLE flow"));
        gui_->dataModule1().setConnection(database_->take());
        // take() gave the connection away, so db_ now has to follow it into the data module.
        db_ = gui_->dataModule1().ADOConnection1();
        // The blanks around the name are deliberate input: the database rows hold it bare, so
        // lookups match only once it is trimmed.
        gui_->context().session().setCurrentRep(QStringLiteral(" ") + rep() + QStringLiteral(" "));
        // Every menu entry reachable, as for the administrator.
        const QStringList rights = allRights();
        gui_->context().session().setRights(QSet<QString>(rights.begin(), rights.end()));
        main().showSession(gui_->context().session());
    }

    ~MainFixture()
    {
        // Members would be destroyed last to first, database before window; the explicit resets
        // turn that round.
        gui_.reset();
        database_.reset();
        Shell::setTestMode(false);
        BrowserPane::setTestMode(false);
    }

    static QString rep() { return QStringLiteral("张三"); }
    orb::Tmain& main() { return gui_->mainWindow(); }
    GuiTestBase& gui() { return *gui_; }
    Database& db() { return *db_; }
    const TestDatabase& database() const { return *database_; }

    QString pictureSetting(const QString& column)
    {
        return db_->scalar(QStringLiteral("SELECT %1 FROM users WHERE xsdb = ?").arg(column),
                           {rep()})
            .toString();
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
    std::unique_ptr<TestDatabase> database_;
    Database* db_ = nullptr;
};

inline QString probeMessage()
{
    return QStringLiteral(
        "连接服务器已中断,原因可能如下:(1)网络连接太忙;(2)你现在同时运行的程序太多,内存运转困难;"
        "(3)其它系统意外故障. 请关闭本系统再重新进入.");
}

} // namespace orb::test
