// One Chinese user interface whatever the system's locale: the test starts as the program does
// (the platform's start before the application object) and ctest runs it under LANG=C.UTF-8 and
// LANG=en_US.UTF-8. Calendars name months and weekdays in Chinese, Qt's own file dialog and
// message boxes read Chinese, and the after-sales list and its date fields read yyyy-MM-dd.

#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "orders/service/AfterSalesPanel.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/ProgramStartTest.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace tst_chinese_ui {

using namespace orb;
using namespace orb::test;

namespace {

const QDate today(2026, 12, 14);

// The month a calendar shows in its title and the weekday names above its days.
QString monthShown(QCalendarWidget* calendar)
{
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    return month ? month->text() : QString();
}

QStringList weekdaysShown(QCalendarWidget* calendar)
{
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QStringList names;
    if (!days)
        return names;
    for (int column = 0; column < days->model()->columnCount(); ++column)
        names << days->model()->index(0, column).data().toString();
    return names;
}

// A cell's text as the grid draws it.
QString cellShown(QTableView* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(index));
    return delegate ? delegate->displayText(index.data(), grid->locale()) : QString();
}

} // namespace

class TestChineseUi : public ProgramStartTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(today, QTime(9, 30))); }
    void cleanup() { Clock::release(); }

    // The after-sales list and its date range: the pickers were the ones that followed the
    // system's locale ("1 Dec 2026"), and the drop-down calendars name the month in Chinese.
    void afterSalesDates()
    {
        GuiTestBase gui;
        // The program's test modes run on the real clock: the pickers start from its day.
        const QDate day = Clock::today();
        const QDate fed(day.year(), day.month(), 1);
        addRow(gui.database().db(), QStringLiteral("feedback"),
               {{QStringLiteral("ID"), 1}, {QStringLiteral("setman"), QStringLiteral("张三")},
                {QStringLiteral("title"), QStringLiteral("路由器不能上网")},
                {QStringLiteral("feeddate"), fed},
                {QStringLiteral("handledate"), fed.addDays(2)}});
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("secret"), {},
                          QStringLiteral("张三")));
        Tmain& main = gui.mainWindow();
        QVERIFY(main.navigator().open(QStringLiteral("SpeedButton348")));
        AfterSalesPanel& panel = *main.findChild<AfterSalesPanel*>();

        QCOMPARE(panel.DateTimePicker79->text(), fed.toString(Qt::ISODate));
        QCOMPARE(panel.DateTimePicker80->text(), day.toString(Qt::ISODate));
        const QStringList months = {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"), QStringLiteral("四月"),
                                    QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"), QStringLiteral("八月"),
                                    QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
        QCOMPARE(monthShown(panel.DateTimePicker79->calendarWidget()), months.at(day.month() - 1));
        QVERIFY2(weekdaysShown(panel.DateTimePicker80->calendarWidget()).contains(
                     QStringLiteral("周一")),
                 qPrintable(weekdaysShown(panel.DateTimePicker80->calendarWidget()).join(' ')));

        DataGrid* grid = panel.DBGridEh63;
        QCOMPARE(grid->model()->rowCount(), 1);
        const auto column = [grid](const char* title) {
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->model()->headerData(c, Qt::Horizontal).toString()
                    == QString::fromUtf8(title))
                    return c;
            }
            return -1;
        };
        QCOMPARE(cellShown(grid, 0, column("反馈日期")), fed.toString(Qt::ISODate));
        QCOMPARE(cellShown(grid, 0, column("处理日期")), fed.addDays(2).toString(Qt::ISODate));
    }

    // The calendar that a date button drops.
    void droppedCalendar()
    {
        QWidget window;
        auto* button = new DateButton(&window);
        button->pick(QDate(2026, 12, 1));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString month;
        QStringList weekdays;
        whenPopupShown([&](QWidget* popup) {
            auto* calendar = popup->findChild<QCalendarWidget*>();
            if (calendar) {
                month = monthShown(calendar);
                weekdays = weekdaysShown(calendar);
            }
            popup->close();
        });
        button->click();
        QCOMPARE(month, QStringLiteral("十二月"));
        QVERIFY2(weekdays.contains(QStringLiteral("周一")), qPrintable(weekdays.join(' ')));
    }

    // The program's file dialog is Qt's own, in Chinese: its buttons, its folders, and the size
    // and date of a file in the list, each column wide enough for its texts and its title, and
    // the dialog at its first size wide enough to show every column whole.
    void fileDialog()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("客户资料")));
        QFile offer(dir.filePath(QStringLiteral("报价单.xlsx")));
        QVERIFY(offer.open(QIODevice::WriteOnly));
        offer.write(QByteArray(2048, 'x'));
        QVERIFY(offer.flush()); // written before its time is set
        QVERIFY(offer.setFileTime(QDateTime(today, QTime(9, 30)), QFileDevice::FileModificationTime));
        offer.close();
        QStringList buttons;
        QString folderType;
        QStringList offerShown;
        QStringList cutOff;
        QStringList notWhole = {QStringLiteral("no list")};
        bool own = false;
        whenModalShown([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (dialog) {
                own = dialog->testOption(QFileDialog::DontUseNativeDialog);
                for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
                    buttons << b->text();
                // The folder's type, once the dialog has read its folder.
                auto* files = dialog->findChild<QFileSystemModel*>();
                const QString folder = dir.filePath(QStringLiteral("客户资料"));
                if (QTest::qWaitFor([&] { return files && files->index(folder).isValid()
                                                 && !files->type(files->index(folder)).isEmpty(); },
                                    10000))
                    folderType = files->type(files->index(folder));
                // The file's row as the list shows it, once the list has it.
                auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                const auto offerRow = [list] {
                    const QModelIndex root = list->rootIndex();
                    for (int row = 0; row < list->model()->rowCount(root); ++row) {
                        const QModelIndex name = list->model()->index(row, 0, root);
                        if (name.data().toString() == QStringLiteral("报价单.xlsx"))
                            return name;
                    }
                    return QModelIndex();
                };
                if (QTest::qWaitFor([&] { return list && offerRow().isValid(); }, 10000)) {
                    const QModelIndex name = offerRow();
                    for (int column = 1; column <= 3; ++column)
                        offerShown << name.siblingAtColumn(column).data().toString();
                }
                // The columns whose texts or titles are wider than the column.
                const auto narrow = [list] {
                    QStringList titles;
                    const QAbstractItemView* view = list;
                    for (int column = 1; column <= 3; ++column) {
                        const int width = list->header()->sectionSize(column);
                        if (width < view->sizeHintForColumn(column)
                            || width < list->header()->sectionSizeHint(column))
                            titles << list->model()->headerData(column, Qt::Horizontal).toString();
                    }
                    return titles;
                };
                if (list)
                    cutOff = QTest::qWaitFor([&] { return narrow().isEmpty(); }, 5000)
                        ? QStringList()
                        : narrow();
                // At the dialog's first size the list shows every column whole: each column's
                // title, and the file's date in its cell, lie inside the list.
                const auto outside = [list, &offerRow] {
                    QStringList texts;
                    const int right = list->viewport()->width();
                    for (int column = 0; column <= 3; ++column) {
                        if (list->header()->sectionViewportPosition(column)
                                + list->header()->sectionSize(column)
                            > right)
                            texts << list->model()->headerData(column, Qt::Horizontal).toString();
                    }
                    const QModelIndex date = offerRow().siblingAtColumn(3);
                    const QRect cell = list->visualRect(date);
                    const int textMargin =
                        list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
                    if (cell.right() >= right
                        || list->fontMetrics().horizontalAdvance(date.data().toString())
                                + 2 * textMargin
                            > cell.width())
                        texts << date.data().toString();
                    return texts;
                };
                if (list && offerRow().isValid())
                    notWhole = QTest::qWaitFor([&] { return outside().isEmpty(); }, 5000)
                        ? QStringList()
                        : outside();
            }
            window->close();
        });
        QCOMPARE(FileDialog::saveFileName(nullptr, QStringLiteral("列表导出EXCEL"), dir.path(),
                                          QStringLiteral("Excel (*.xlsx)")),
                 QString());
        QVERIFY(own);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("保存(&S)"), QStringLiteral("取消")}));
        QCOMPARE(folderType, QStringLiteral("文件夹"));
        // Its type is the desktop's name of the file type.
        QCOMPARE(offerShown.size(), 3);
        QCOMPARE(offerShown.at(0), QStringLiteral("2.00 KiB"));
        QVERIFY(!offerShown.at(1).isEmpty());
        QCOMPARE(offerShown.at(2), QStringLiteral("2026/12/14 09:30"));
        QCOMPARE(cutOff, QStringList());
        QCOMPARE(notWhole, QStringList());
    }

    // Message boxes: OK, Yes and No in Chinese.
    void messageBoxButtons_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("message") << false << QStringList{QStringLiteral("确定")};
        QTest::newRow("question") << true
                                  << QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")};
    }
    void messageBoxButtons()
    {
        QFETCH(bool, question);
        QFETCH(QStringList, expected);
        QStringList buttons;
        whenModalShown([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
            }
            window->close();
        });
        if (question)
            MessageBox::askYesNo(nullptr, QStringLiteral("确定要删除当前记录吗"));
        else
            MessageBox::information(nullptr, QStringLiteral("已保存。"));
        buttons.sort();
        QCOMPARE(buttons, expected);
    }
};

ORB_TEST(TestChineseUi)
} // namespace tst_chinese_ui
#include "tst_chinese_ui.moc"
