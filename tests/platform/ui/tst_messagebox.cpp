#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QTest>
#include <QTimer>

namespace tst_messagebox {

using orb::FileDialog;
using orb::MessageBox;
using orb::test::whenModalShown;

class TestMessageBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { MessageBox::setTestMode(true); FileDialog::setTestMode(true); }
    void cleanup() { MessageBox::setTestMode(false); FileDialog::setTestMode(false); }

    void recordsCaptionTextAndIcon_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("expectedCaption");
        QTest::newRow("information, own caption")
            << 0 << QStringLiteral("删除记录") << int(MessageBox::Icon::Information)
            << QStringLiteral("删除记录");
        QTest::newRow("warning, default caption")
            << 1 << QString() << int(MessageBox::Icon::Warning)
            << QStringLiteral("Tessaly电话销售系统 ZELVO!");
        QTest::newRow("error") << 2 << QStringLiteral("出错") << int(MessageBox::Icon::Critical)
                               << QStringLiteral("出错");
    }
    void recordsCaptionTextAndIcon()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QString, expectedCaption);
        const QString text = QStringLiteral("连接失败!");
        switch (kind) {
        case 0: MessageBox::information(nullptr, text, caption); break;
        case 1: MessageBox::warning(nullptr, text, caption); break;
        default: MessageBox::error(nullptr, text, caption); break;
        }
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown& s = MessageBox::shown().first();
        QCOMPARE(int(s.icon), icon);
        QCOMPARE(s.caption, expectedCaption);
        QCOMPARE(s.text, text);
    }

    // What the window behind a message had as its caption while the message showed.
    void recordsTheWindowsCaption()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Tessaly电话销售系统 ZELVO!----正在存入数据......"));
        auto* field = new QWidget(&window);
        MessageBox::information(field, QStringLiteral("已保存"));
        window.setWindowTitle(QStringLiteral("Tessaly电话销售系统 ZELVO!"));
        MessageBox::askYesNo(&window, QStringLiteral("删除吗？"));
        MessageBox::warning(nullptr, QStringLiteral("没有窗口"));
        QCOMPARE(MessageBox::shown().size(), 3);
        QCOMPARE(MessageBox::shown().at(0).windowCaption,
                 QStringLiteral("Tessaly电话销售系统 ZELVO!----正在存入数据......"));
        QCOMPARE(MessageBox::shown().at(1).windowCaption, QStringLiteral("Tessaly电话销售系统 ZELVO!"));
        QCOMPARE(MessageBox::shown().at(2).windowCaption, QString());
    }

    void questionsTakeQueuedAnswersInOrder()
    {
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        MessageBox::queueAnswer(MessageBox::Answer::No);
        MessageBox::queueAnswer(MessageBox::Answer::Ok);
        QVERIFY(MessageBox::askYesNo(nullptr, QStringLiteral("确定要删除当前记录吗"),
                                     QStringLiteral("删除记录")));
        QVERIFY(!MessageBox::askYesNo(nullptr, QStringLiteral("第二问")));
        QVERIFY(MessageBox::askOkCancel(nullptr, QStringLiteral("第三问")));
        // Nothing queued: the safe, negative answer.
        QVERIFY(!MessageBox::askYesNo(nullptr, QStringLiteral("第四问")));
        QCOMPARE(MessageBox::shown().size(), 4);
        QCOMPARE(MessageBox::shown().at(0).caption, QStringLiteral("删除记录"));
        QCOMPARE(int(MessageBox::shown().at(0).icon), int(MessageBox::Icon::Question));
        QCOMPARE(MessageBox::shown().at(3).text, QStringLiteral("第四问"));
    }

    void leavingTestModeForgetsEverything()
    {
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        MessageBox::information(nullptr, QStringLiteral("x"));
        MessageBox::setTestMode(false);
        MessageBox::setTestMode(true);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!MessageBox::askYesNo(nullptr, QStringLiteral("y")));
    }

    // A box shows its whole caption: it is at least as wide as the caption drawn bold, with room
    // for the frame's icon and buttons, however short its text.
    void theCaptionIsWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("the program's own") << QString() << QStringLiteral("好");
        QTest::newRow("Fernhook's") << QStringLiteral("Tessaly客户搜索器") << QStringLiteral("完成");
        QTest::newRow("a message's")
            << QStringLiteral("提示信息") << QStringLiteral("已经保存了所有网页。");
        QTest::newRow("a long one")
            << QStringLiteral("导入数据时出现错误，请检查文件格式与内容") << QStringLiteral("失败");
    }
    void theCaptionIsWhole()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        MessageBox::setTestMode(false);
        QString shown;
        int width = 0;
        int needed = 0;
        whenModalShown([&](QWidget* window) {
            shown = window->windowTitle();
            width = window->width();
            QFont bold = window->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(shown) + 100;
            window->close();
        });
        MessageBox::information(nullptr, text, caption);
        QCOMPARE(shown, caption.isEmpty() ? MessageBox::defaultCaption() : caption);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // A message already on screen is not shown again over it (a timer or a list meeting the
    // same failure while its box is open); another message is.
    void aMessageOnScreenIsNotShownAgainOverIt()
    {
        MessageBox::setTestMode(false);
        const QString text = QStringLiteral("与数据库服务器的连接已中断，没有读到资料。");
        QStringList over; // the boxes that opened over the first one
        QWidget* first = nullptr;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box && box->isVisible() && window != first) {
                    over << box->text();
                    box->close();
                }
            }
        });
        whenModalShown([&](QWidget* window) {
            first = window;
            guard.start(20);
            MessageBox::error(nullptr, text);
            MessageBox::information(nullptr, QStringLiteral("另一条消息"));
            guard.stop();
            window->close();
        });
        MessageBox::error(nullptr, text);
        QCOMPARE(over, QStringList{QStringLiteral("另一条消息")});
    }

    void fileDialogTakesQueuedNames()
    {
        FileDialog::queueFileName(QStringLiteral("/tmp/a.xlsx"));
        FileDialog::queueFileName(QString()); // a cancelled dialog
        QCOMPARE(FileDialog::openFileName(nullptr, QStringLiteral("打开")),
                 QStringLiteral("/tmp/a.xlsx"));
        QCOMPARE(FileDialog::saveFileName(nullptr, QStringLiteral("保存")), QString());
        QCOMPARE(FileDialog::existingDirectory(nullptr, QStringLiteral("目录")), QString());
        QCOMPARE(FileDialog::askedCaptions(),
                 QStringList({QStringLiteral("打开"), QStringLiteral("保存"),
                              QStringLiteral("目录")}));
    }
};

ORB_TEST(TestMessageBox)
} // namespace tst_messagebox
#include "tst_messagebox.moc"
