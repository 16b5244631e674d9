// The program's file dialogs show a file's modification date whole at the size they open with,
// whatever the folder's types: at open, and once a folder has been read.
#include "platform/ui/FileDialog.h"
#include "support/ModalDialogs.h"
#include "support/ProgramStartTest.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace tst_file_dialog {

using namespace orb;
using namespace orb::test;

constexpr int dateColumn = 3;

// The widest date the list writes: two-digit month, day and hour.
const QDateTime written(QDate(2026, 12, 28), QTime(23, 58));

// Files whose types have short names ("PDF 文档", "纯文本文档"), written at `written`.
bool writeFiles(const QString& folder)
{
    for (const QString& name : {QStringLiteral("报价单.pdf"), QStringLiteral("说明.txt")}) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1 || !file.flush()
            || !file.setFileTime(written, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// How wide the list shows its date column, and how wide the date's text is drawn with the
// cell's margins.
struct DateRoom {
    int shown = 0;
    int needed = 1;
};

DateRoom dateRoom(const QTreeView& list)
{
    const QHeaderView& header = *list.header();
    const int left = header.sectionViewportPosition(dateColumn);
    const int right = std::min(left + header.sectionSize(dateColumn), list.viewport()->width());
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QString text = QLocale().toString(written, QLocale::ShortFormat);
    return {right - left, list.fontMetrics().horizontalAdvance(text) + 2 * margin};
}

// The dates the list shows for the files of its folder.
QStringList datesShown(const QTreeView& list)
{
    QStringList dates;
    const QModelIndex root = list.rootIndex();
    for (int row = 0; row < list.model()->rowCount(root); ++row) {
        const QModelIndex name = list.model()->index(row, 0, root);
        if (name.data().toString().contains(u'.'))
            dates << name.siblingAtColumn(dateColumn).data().toString();
    }
    return dates;
}

QString room(const DateRoom& r)
{
    return QStringLiteral("%1 px shown, %2 px needed").arg(r.shown).arg(r.needed);
}

class TestFileDialog : public ProgramStartTest {
    Q_OBJECT

private Q_SLOTS:
    // What Qt's dialog remembers, its columns among it, goes to this test process's own
    // configuration folder: no other test, and no later run, starts from it.
    void remembersInTheTestsOwnFolder()
    {
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY2(folder.startsWith(QDir::tempPath() + u'/') && QDir(folder).exists(), qPrintable(folder));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), folder);
        whenModalShown([](QWidget* window) { window->close(); });
        QCOMPARE(FileDialog::openFileName(nullptr, QStringLiteral("打开"), QDir::tempPath()), QString());
        const QSettings remembered(QSettings::UserScope, QStringLiteral("QtProject"));
        QCOMPARE(remembered.fileName(), QDir(folder).filePath(QStringLiteral("QtProject.conf")));
        QVERIFY(remembered.contains(QStringLiteral("FileDialog/treeViewHeader")));
    }

    // 打开, 另存为PDF and 数据导出 open on a folder and are moved to another; the date column
    // holds the date at open and after the other folder has been read, and with short type
    // names nothing widened the dialog after it opened.
    void dateShownWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("files"); // of a folder, as the filter lets them show
        QTest::newRow("打开") << QStringLiteral("打开") << QString() << 2;
        QTest::newRow("另存为PDF") << QStringLiteral("另存为PDF") << QStringLiteral("PDF 文件 (*.pdf)")
                                  << 1;
        QTest::newRow("数据导出") << QStringLiteral("数据导出") << QString() << 2;
    }
    void dateShownWhole()
    {
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        QFETCH(int, files);
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("报价"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("报价")));
        QVERIFY(writeFiles(dir.path()));
        QVERIFY(writeFiles(other));

        bool shown = false;
        DateRoom atOpen;
        DateRoom afterRead;
        bool read = false;
        QStringList dates;
        int openWidth = 0;
        int readWidth = -1;
        whenModalShown([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
            if (list && model) {
                shown = true;
                atOpen = dateRoom(*list);
                openWidth = dialog->width();
                QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
                dialog->setDirectory(other);
                read = QTest::qWaitFor(
                    [&] {
                        return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QVariantList& args) {
                            return QDir(args.at(0).toString()) == QDir(other);
                        });
                    },
                    10000);
                dates = datesShown(*list);
                afterRead = dateRoom(*list);
                readWidth = dialog->width();
            }
            window->close();
        });
        if (caption == QStringLiteral("打开"))
            QCOMPARE(FileDialog::openFileName(nullptr, caption, dir.path()), QString());
        else
            QCOMPARE(FileDialog::saveFileName(nullptr, caption, dir.path(), filter), QString());
        QVERIFY(shown);
        QVERIFY2(atOpen.shown >= atOpen.needed, qPrintable(room(atOpen)));
        QVERIFY(read);
        QCOMPARE(dates, QStringList(files, QLocale().toString(written, QLocale::ShortFormat)));
        QVERIFY2(afterRead.shown >= afterRead.needed, qPrintable(room(afterRead)));
        QCOMPARE(readWidth, openWidth);
    }
};

ORB_TEST(TestFileDialog)
} // namespace tst_file_dialog
#include "tst_file_dialog.moc"
