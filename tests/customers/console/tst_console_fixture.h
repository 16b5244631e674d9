/*
 * Seeds three reps and the team's customers into the database of a GuiTestBase and gives tests
 * short ways to the main window, the console, the list dataset and the connection. The constructor
 * only prepares rows: a test calls login() first and then open(), which clicks a tool button to
 * bring up a view. All grids are read through one dataset, and idAt() and names() translate a
 * grid's row to a source row, so checks follow the order on screen.
 */
#pragma once

// The customer console offscreen, logged in as 张三 of a small team whose customers sit on every
// tab: the fixture of the console's panel and action tests.

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "customers/tst_customers_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"

#include <QToolButton>

#include <memory>

namespace orb::test::console {

// Offsets count from the program's clock, not from a fixed date, so the seeded dates keep their
// distance to the day the console takes as today.
inline QDate day(int offset)
{
    return Clock::today().addDays(offset);
}

struct Customer {
    qint64 id;
    const char* namefull;
    const char* nameshort;
    // A rep's name, or the name of a pool: 协同跟踪 puts the customer on the shared tab, 储备 on the
    // reserve tab.
    const char* nowman;
    const char* step;
    const char* followstate;
    int lastContact; // days from today
    const char* city;
    const char* keyman;
    const char* tel;
    const char* followstep;
};

// 张三 and 李四 form group A/X, 王五 is in A/Y.
inline const QList<Customer> teamCustomers = {
    {1, "北京华信科技有限公司", "华信科技", "张三", "潜在", "线索跟踪", 0, "北京", "王建国", "010-62345678", "02 初步接触"},
    {2, "上海东方贸易有限公司", "东方贸易", "张三", "潜在", "线索跟踪", -3, "上海", "李明", "021-58881234", "03 需求确认"},
    {3, "广州南粤电子有限公司", "南粤电子", "李四", "潜在", "线索跟踪", -1, "广州", "陈华", "020-87654321", "01 新建待跟"},
    {4, "深圳创新软件有限公司", "创新软件", "王五", "潜在", "线索跟踪", -6, "深圳", "刘强", "0755-26661234", "02 初步接触"},
    {5, "杭州西湖茶业有限公司", "西湖茶业", "张三", "成交", "线索跟踪", -2, "杭州", "周静", "0571-88886666", "05 成交"},
    {6, "成都天府物流有限公司", "天府物流", "储备", "潜在", "暂停跟踪", 0, "成都", "赵勇", "028-85556666", "01 新建待跟"},
    {7, "武汉长江机械有限公司", "长江机械", "协同跟踪", "潜在", "线索跟踪", -8, "武汉", "孙伟", "027-83331234", "02 初步接触"},
};

class ConsoleFixture {
public:
    // The rights apply to 张三 alone; the two other reps get none. Pass without(allRights(), ...) to
    // see the console with one right missing.
    explicit ConsoleFixture(QStringList rights = allRights())
    {
        // Set before GuiTestBase is made, so that the mode already holds while the window is being
        // built.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addRep(db, QStringLiteral("zhang"), QStringLiteral("张三"), QStringLiteral("X"), rights);
        addRep(db, QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("X"), {});
        addRep(db, QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("Y"), {});
        for (const Customer& c : teamCustomers) {
            // One offset fixes three dates: with lastContact -3 the last contact lies 3 days back,
            // the follow-up date 4 days ahead and devpdate 33 days back.
            test::customers::addCustomer(
                db, c.id,
                {{QStringLiteral("namefull"), QString::fromUtf8(c.namefull)},
                 {QStringLiteral("nameshort"), QString::fromUtf8(c.nameshort)},
                 {QStringLiteral("nowman"), QString::fromUtf8(c.nowman)},
                 {QStringLiteral("step"), QString::fromUtf8(c.step)},
                 {QStringLiteral("followstate"), QString::fromUtf8(c.followstate)},
                 {QStringLiteral("lastdate"), day(c.lastContact)},
                 {QStringLiteral("backdate"), day(c.lastContact + 7)},
                 {QStringLiteral("devpdate"), day(c.lastContact - 30)},
                 {QStringLiteral("city"), QString::fromUtf8(c.city)},
                 {QStringLiteral("keyman"), QString::fromUtf8(c.keyman)},
                 {QStringLiteral("tel"), QString::fromUtf8(c.tel)},
                 {QStringLiteral("followstep"), QString::fromUtf8(c.followstep)},
                 {QStringLiteral("devpman"), QStringLiteral("张三")}});
        }
        // The record of shown boxes is static and outlives a fixture; emptied here, a test can
        // count just its own boxes.
        MessageBox::clearShown();
    }
    ~ConsoleFixture()
    {
        // Members die only after the destructor's body has run, so the window is dropped by hand
        // while test mode is still on.
        gui_.reset();
        BrowserPane::setTestMode(false);
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    GuiTestBase& gui() { return *gui_; }
    Tmain& main() { return gui_->mainWindow(); }
    CustomerConsole& console() { return *gui_->modules().customerConsole; }
    Dataset& list() { return gui_->dataModule1().ADOQuery2(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    void open(const char* entry)
    {
        // The entry has to be the object name of a QToolButton below the main window, such as
        // SpeedButton_a2, because the search result is used directly.
        main().findChild<QToolButton*>(QLatin1String(entry))->click();
    }

    // The customer a grid shows in a row (top = 0) of the list.
    qint64 idAt(const DataGrid* grid, int viewRow)
    {
        // The view row goes through sourceRow() first, since a sorted grid may show the dataset's
        // rows in another order. The grid has to be one that shows list().
        return list().fieldValue(grid->sourceRow(viewRow), QStringLiteral("custID")).toLongLong();
    }

    // The full names a grid shows, top to bottom.
    static QStringList names(const DataGrid* grid)
    {
        // Stays empty for a grid without a data model, the state of a grid whose list has moved to
        // another one.
        QStringList out;
        const QAbstractItemModel* rows = grid->dataModel();
        if (!rows)
            return out;
        for (int view = 0; view < grid->model()->rowCount(); ++view)
            out << rows->index(grid->sourceRow(view), 1).data().toString(); // namefull
        return out;
    }

private:
    static void addRep(Database& db, const QString& user, const QString& rep, const QString& group2,
                       const QStringList& rights)
    {
        UserRow row;
        row.username = user;
        row.password = QStringLiteral("secret");
        row.rep = rep;
        row.rights = rights;
        row.add2 = QStringLiteral("A");
        row.add3 = group2;
        addUser(db, row);
    }

    // Held by pointer so that its lifetime can start after test mode goes on and end before it
    // goes off.
    std::unique_ptr<GuiTestBase> gui_;
};

// Works on its own copy of the list, so the caller's rights stay as they were.
inline QStringList without(QStringList rights, const QString& right)
{
    rights.removeAll(right);
    return rights;
}

} // namespace orb::test::console
