// The motivation panel offscreen: a rep's own row added by 增加 and 保存, his saves and the start
// page they set, 浏览 of the stored document, the refusal with no row loaded; the team view on
// the table's first row and the manager's saves within his group scope. Screenshot of the panel.
#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/DataFolder.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"
#include "teamwork/scripts/MotivationPanel.h"
#include "teamwork/scripts/MotivationService.h"
#include "teamwork/scripts/tst_script_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_motivation_panel {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;

namespace {

MotivationTexts motivationOf(const QString& rep)
{
    return MotivationTexts{.start = rep + QStringLiteral("的主题"),
                           .root = QStringLiteral("https://spirit.example.cn/%1.htm").arg(rep),
                           .opportunity = QStringLiteral("商机"),
                           .custfollow = QStringLiteral("跟踪"),
                           .develope = QStringLiteral("开发"),
                           .collection = QStringLiteral("收集"),
                           .source = QStringLiteral("资源"),
                           .orders = QStringLiteral("订单")};
}

class MotivationFixture {
public:
    // 李四 has the table's first row; then 张三 and the manager 王五 are 一组, 李四 二组.
    bool login(const QString& rep)
    {
        MotivationService(db()).addOwn(li, motivationOf(li));
        if (!gui_.login(rep, QStringLiteral("secret"), {}, rep))
            return false;
        for (const auto& [name, add2, add3] : {std::tuple{zhang, "一组", "A"}, std::tuple{li, "二组", "A"},
                                               std::tuple{wang, "一组", "全组"}}) {
            if (name == rep)
                db().exec(QStringLiteral("UPDATE users SET add2 = ?, add3 = ? WHERE xsdb = ?"),
                          {QString::fromUtf8(add2), QString::fromUtf8(add3), name});
            else
                addUser(db(), UserRow{.username = name, .password = {}, .add2 = QString::fromUtf8(add2),
                                      .add3 = QString::fromUtf8(add3)});
        }
        return true;
    }
    Database& db() { return gui_.database().db(); }
    Tmain& main() { return gui_.mainWindow(); }
    MotivationPanel& panel() { return *main().findChild<MotivationPanel*>(); }
    void openPersonal() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton13"))); }
    void openTeam() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton271"))); }
    QUrl startPage() { return main().WebBrowser2()->url(); }
    void chooseTab(int index)
    {
        QTabBar* bar = panel().PageControl10->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(panel().PageControl10->currentIndex(), index);
    }
    QString column(const QString& rep, const char* name)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM powerwords WHERE xsdb = ?")
                               .arg(QLatin1String(name)),
                           {rep})
            .toString();
    }
    int rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM powerwords")).toInt(); }

private:
    GuiTestBase gui_;
};

void setText(QLineEdit* edit, const QString& text)
{
    edit->clear();
    type(edit, text);
}

} // namespace

class TestMotivationPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void personalAddSaveAndBrowse();
    void saveWithoutALoadedRowIsRefused();
    void teamViewSavesWithinTheScope();
};

void TestMotivationPanel::personalAddSaveAndBrowse()
{
    MotivationFixture f;
    QVERIFY(f.login(zhang));
    f.openPersonal();
    MotivationPanel& p = f.panel();
    QVERIFY(p.isVisibleTo(&f.main()));
    QVERIFY(p.SpeedButton96->isVisibleTo(&p) && p.Image79->isVisibleTo(&p));
    QVERIFY(!p.ComboBox77->isVisibleTo(&p));
    QVERIFY(p.Edit39->text().isEmpty());

    setText(p.Edit39, QStringLiteral(" 每天进步 "));
    setText(p.Edit40, QStringLiteral("https://spirit.example.cn/zhang.htm"));
    setText(p.Edit46, QStringLiteral("订单来了"));
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.column(zhang, "powerID").toLongLong(), qint64(2));
    QCOMPARE(f.column(zhang, "start"), QStringLiteral("每天进步"));
    QCOMPARE(f.column(zhang, "orders"), QStringLiteral("订单来了"));
    QVERIFY(!p.SpeedButton96->isVisibleTo(&p) && !p.Image79->isVisibleTo(&p));
    QCOMPARE(f.startPage(), QUrl(QStringLiteral("https://spirit.example.cn/zhang.htm")));
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("motivation-panel.png")));

    // A second 保存 rewrites the row; 浏览 shows the stored document, not unsaved text.
    setText(p.Edit41, QStringLiteral("商机在前"));
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.column(zhang, "opportunity"), QStringLiteral("商机在前"));
    setText(p.Edit40, QStringLiteral("https://spirit.example.cn/unsaved.htm"));
    QTest::mouseClick(p.SpeedButton98, Qt::LeftButton);
    QCOMPARE(p.PageControl10->currentIndex(), int(MotivationPanel::DocumentPage));
    QCOMPARE(p.WebBrowser3->url(), QUrl(QStringLiteral("https://spirit.example.cn/zhang.htm")));
    // 在线激励: the maker's page; the tabs chosen by hand show the stored document again.
    Settings::open()->setValue(QStringLiteral("vendor/baseUrl"),
                               QStringLiteral("https://vendor.example.cn/zelvo/"));
    f.chooseTab(MotivationPanel::OnlinePage);
    QCOMPARE(p.WebBrowser6->url(), QUrl(QStringLiteral("https://vendor.example.cn/zelvo/spirit.htm")));
    p.WebBrowser3->navigate(QUrl(QStringLiteral("about:blank")));
    f.chooseTab(MotivationPanel::DocumentPage);
    QCOMPARE(p.WebBrowser3->url(), QUrl(QStringLiteral("https://spirit.example.cn/zhang.htm")));

    // Opened again the row is his; an empty root gives the delivered start page.
    f.openPersonal();
    QVERIFY(!p.SpeedButton96->isVisibleTo(&p));
    QCOMPARE(p.Edit40->text(), QStringLiteral("https://spirit.example.cn/zhang.htm"));
    p.Edit40->clear();
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    const QUrl delivered =
        QUrl::fromLocalFile(QDir(DataFolder::path()).filePath(QLatin1String(defaultStartPage)));
    QCOMPARE(f.startPage(), delivered);
    QCOMPARE(f.main().startPageUrl(), delivered);
}

void TestMotivationPanel::saveWithoutALoadedRowIsRefused()
{
    MotivationFixture f;
    QVERIFY(f.login(zhang));
    MotivationService(f.db()).addOwn(zhang, motivationOf(zhang));
    f.openPersonal();
    MotivationPanel& p = f.panel();
    QCOMPARE(p.Edit39->text(), QStringLiteral("张三的主题"));
    const QUrl before = f.startPage();
    // The row went meanwhile: 增加 is hidden and nothing is loaded any more.
    f.db().exec(QStringLiteral("DELETE FROM powerwords WHERE xsdb = ?"), {zhang});
    MessageBox::clearShown();
    setText(p.Edit40, QStringLiteral("https://spirit.example.cn/other.htm"));
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    QCOMPARE(lastMessage(), QStringLiteral("自我激励信息只能由用户自已添加."));
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.startPage(), before);
    QCOMPARE(p.Edit40->text(), QStringLiteral("https://spirit.example.cn/other.htm"));
}

void TestMotivationPanel::teamViewSavesWithinTheScope()
{
    MotivationFixture f;
    QVERIFY(f.login(wang));
    MotivationService(f.db()).addOwn(zhang, motivationOf(zhang));
    f.openTeam();
    MotivationPanel& p = f.panel();
    QVERIFY(p.teamView());
    QVERIFY(p.ComboBox77->isVisibleTo(&p));
    QVERIFY(!p.SpeedButton96->isVisibleTo(&p));
    // The first row of the whole table, whichever group its rep is in.
    QCOMPARE(p.ComboBox77->currentText(), li);
    QCOMPARE(p.Edit39->text(), QStringLiteral("李四的主题"));
    setText(p.Edit41, QStringLiteral("经理改的"));
    MessageBox::clearShown();
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    QCOMPARE(lastMessage(), MotivationService::notOwnText());
    QCOMPARE(f.column(li, "opportunity"), QStringLiteral("商机"));

    // A rep of his group: saved, the row keeps its rep, his own start page shows the document.
    setText(p.ComboBox77->lineEdit(), zhang);
    QCOMPARE(p.Edit39->text(), QStringLiteral("张三的主题"));
    setText(p.Edit41, QStringLiteral("经理改的"));
    setText(p.Edit40, QStringLiteral("https://spirit.example.cn/team.htm"));
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    QCOMPARE(f.column(zhang, "opportunity"), QStringLiteral("经理改的"));
    QCOMPARE(f.column(zhang, "xsdb"), zhang);
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.startPage(), QUrl(QStringLiteral("https://spirit.example.cn/team.htm")));

    // A rep without a row: the editor empties and 保存 writes nothing.
    setText(p.ComboBox77->lineEdit(), wang);
    QVERIFY(p.Edit39->text().isEmpty() && !p.loadedRow());
    setText(p.Edit39, QStringLiteral("经理自己的"));
    QTest::mouseClick(p.SpeedButton95, Qt::LeftButton);
    QCOMPARE(f.rows(), 2);
}

ORB_TEST(TestMotivationPanel)
} // namespace tst_motivation_panel
#include "tst_motivation_panel.moc"
