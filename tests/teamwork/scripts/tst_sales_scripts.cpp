// The lead platform's script tree and content look-up on two reps' scripts, the titles and roots
// of the documents a rep may open, and the open policy's verdicts on roots.
#include "platform/db/Database.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/scripts/DocumentOpenPolicy.h"
#include "teamwork/scripts/SalesDocumentLookup.h"
#include "teamwork/scripts/SalesScriptTree.h"
#include "teamwork/scripts/tst_script_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_sales_scripts {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;


namespace {

QString flat(const ScriptTree& tree)
{
    // Turns a tree into one line such as 收尾[道别] 开场[问候,介绍], so that a single comparison checks
    // categories, themes and their order. An empty tree gives an empty string.
    QStringList out;
    for (const ScriptCategory& c : tree)
        out << c.category + QLatin1Char('[') + c.themes.join(QLatin1Char(',')) + QLatin1Char(']');
    return out.join(QLatin1Char(' '));
}

} // namespace

// The slots share nothing but the fixture's rows: each test seeds its own database or folder, and
// the data rows refer to the ids fixed in addScripts and addDocuments.
class TestSalesScripts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void treeListsOwnScriptsInFirstIdOrder_data();
    void treeListsOwnScriptsInFirstIdOrder();
    void treeHasNoCategoryLimit();
    void contentLookUp_data();
    void contentLookUp();
    void documentTitlesAndRoots();
    void openPolicy_data();
    void openPolicy();
};

void TestSalesScripts::treeListsOwnScriptsInFirstIdOrder_data()
{
    // 张三's rows are 3, 4 and 5. Row 5 is stored as 开场 and 介绍 with blanks around them, so they must
    // be trimmed before grouping, or a second 开场 would appear.
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("tree");
    // 收尾 before 开场 by their first ids; 李四's shared rows stay out of 张三's tree.
    QTest::newRow("张三") << zhang << QStringLiteral("收尾[道别] 开场[问候,介绍]");
    // 李四's 结束语 has id 7, after 私人 with id 6, yet it joins 开场, whose place was set by id 2.
    QTest::newRow("李四") << li << QStringLiteral("收尾[道别] 开场[问候,结束语] 私人[秘密]");
    QTest::newRow("no scripts") << wang << QString();
}

void TestSalesScripts::treeListsOwnScriptsInFirstIdOrder()
{
    QFETCH(QString, rep);
    QFETCH(QString, tree);
    TestDatabase tdb;
    addScripts(tdb.db());
    QCOMPARE(flat(SalesScriptTree::build(tdb.db(), ScriptTreeMember::Treeini3, rep)), tree);
}

void TestSalesScripts::treeHasNoCategoryLimit()
{
    TestDatabase tdb;
    // The ids rise with the number in the name. Sorted as text, 类别99 would come last; 类别130 at
    // index 129 shows that the ids decide and that nothing is cut off.
    for (int i = 1; i <= 130; ++i)
        addScript(tdb.db(), i, zhang, QStringLiteral("类别%1").arg(i), QStringLiteral("主题"),
                  QStringLiteral("自用"), QStringLiteral("内容%1").arg(i));
    const ScriptTree tree = SalesScriptTree::build(tdb.db(), ScriptTreeMember::Treeini3, zhang);
    QCOMPARE(tree.size(), 130);
    QCOMPARE(tree.first().category, QStringLiteral("类别1"));
    QCOMPARE(tree.at(129).category, QStringLiteral("类别130"));
    QCOMPARE(tree.at(129).themes, QStringList{QStringLiteral("主题")});
}

void TestSalesScripts::contentLookUp_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("theme"); // null: the category node
    // gate tells whether a value is returned at all; content counts only when it is true.
    QTest::addColumn<bool>("gate");
    QTest::addColumn<QString>("content");
    const QString none;
    // Scripts 2 (李四, shared) and 4 (张三, own) both fit. The lowest visible id wins, even over the
    // rep's own.
    QTest::newRow("theme: another rep's older shared script")
        << zhang << QStringLiteral("开场") << QStringLiteral("问候") << true
        << QStringLiteral("李四的问候");
    // Script 1 has the lower id but is 李四's private one, so the look-up goes on to 3.
    QTest::newRow("theme: another rep's older private script skipped")
        << zhang << QStringLiteral("收尾") << QStringLiteral("道别") << true
        << QStringLiteral("张三的道别\n第二行");
    // Script 5 is stored with blanks in category, theme and content, while the look-up uses the
    // trimmed names that the tree shows.
    QTest::newRow("theme stored with blanks, content trimmed")
        << zhang << QStringLiteral("开场") << QStringLiteral("介绍") << true
        << QStringLiteral("张三的介绍");
    QTest::newRow("category: its first visible script")
        << zhang << QStringLiteral("开场") << none << true << QStringLiteral("李四的问候");
    QTest::newRow("category: private ones skipped")
        << zhang << QStringLiteral("收尾") << none << true << QStringLiteral("张三的道别\n第二行");
    // Script 6 exists but is private to 李四. 张三 has scripts of his own, so he gets a value, an
    // empty text, rather than none.
    QTest::newRow("nothing visible: empty text")
        << zhang << QStringLiteral("私人") << QStringLiteral("秘密") << true << QString();
    // The shared script 2 would be visible to 王五, but a rep who owns no script gets no value at
    // all, and the caller can leave its display alone.
    QTest::newRow("rep without scripts: no change")
        << wang << QStringLiteral("开场") << QStringLiteral("问候") << false << QString();
}

void TestSalesScripts::contentLookUp()
{
    QFETCH(QString, rep);
    QFETCH(QString, category);
    QFETCH(QString, theme);
    QFETCH(bool, gate);
    QFETCH(QString, content);
    TestDatabase tdb;
    addScripts(tdb.db());
    // Null and empty differ here: only a null theme becomes nullopt and asks for the category's
    // first script.
    const std::optional<QString> found = SalesScriptTree::leadContent(
        tdb.db(), rep, category, theme.isNull() ? std::nullopt : std::optional<QString>(theme));
    // Compared before the value is read, since QCOMPARE leaves the test on a mismatch and an empty
    // optional must not be dereferenced.
    QCOMPARE(found.has_value(), gate);
    if (gate)
        QCOMPARE(*found, content);
}

void TestSalesScripts::documentTitlesAndRoots()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    // The blanks around 张三's address have to be gone when root() returns it.
    addDocuments(db, QStringLiteral("/srv/li/private.doc"),
                 QStringLiteral(" https://docs.example.cn/zhang.htm "));
    // Own and shared titles, oldest first; 李四's private 报价单 is his, 张三 lists his own.
    QCOMPARE(SalesDocumentLookup::titles(db, zhang),
             (QStringList{QStringLiteral("报价单"), QStringLiteral("产品手册"),
                          QStringLiteral("公司介绍")}));
    // With a type given, 报价单 drops out, being stored under 价格, and the rest keep their order by
    // id.
    QCOMPARE(SalesDocumentLookup::titles(db, zhang, QStringLiteral("资料")),
             (QStringList{QStringLiteral("产品手册"), QStringLiteral("公司介绍")}));
    QCOMPARE(SalesDocumentLookup::titles(db, zhang, QStringLiteral("价格")),
             QStringList{QStringLiteral("报价单")});
    QCOMPARE(SalesDocumentLookup::titles(db, li, QStringLiteral("价格")),
             QStringList{QStringLiteral("报价单")});
    // 王五 owns nothing, so he is left with the two shared titles, 3 and 5.
    QCOMPARE(SalesDocumentLookup::titles(db, wang),
             (QStringList{QStringLiteral("产品手册"), QStringLiteral("公司介绍")}));

    // The older private 报价单 of 李四 does not open for 张三.
    QCOMPARE(SalesDocumentLookup::root(db, zhang, QStringLiteral("报价单")),
             std::optional<QString>(QStringLiteral("https://docs.example.cn/zhang.htm")));
    // The same title opens a different root for each owner: document 1 for 李四, document 2 for 张三.
    QCOMPARE(SalesDocumentLookup::root(db, li, QStringLiteral("报价单")),
             std::optional<QString>(QStringLiteral("/srv/li/private.doc")));
    QCOMPARE(SalesDocumentLookup::root(db, zhang, QStringLiteral("产品手册")),
             std::optional<QString>(QStringLiteral("https://docs.example.cn/manual.htm")));
    // Document 4 exists, but it is 李四's private one, so for 张三 there is no root, just as for a
    // title that does not exist.
    QCOMPARE(SalesDocumentLookup::root(db, zhang, QStringLiteral("内部资料")), std::nullopt);
    QCOMPARE(SalesDocumentLookup::root(db, wang, QStringLiteral("报价单")), std::nullopt);
}

void TestSalesScripts::openPolicy_data()
{
    QTest::addColumn<QString>("root"); // {dir} is the folder of the test's files
    QTest::addColumn<DocumentOpening::Kind>("kind");
    using K = DocumentOpening::Kind;
    // Web addresses need http or https and a host. Local files have to exist, be regular files and
    // carry a document's extension.
    QTest::newRow("https") << QStringLiteral("https://docs.example.cn/a.htm") << K::WebPage;
    QTest::newRow("http, blanks around") << QStringLiteral("  http://docs.example.cn/  ") << K::WebPage;
    QTest::newRow(".doc") << QStringLiteral("{dir}/报价.doc") << K::LocalFile;
    // Covers two things at once: the extension is compared without regard to case, and a file
    // address is turned into a path.
    QTest::newRow(".PDF as a file address") << QStringLiteral("file://{dir}/手册.PDF") << K::LocalFile;
    QTest::newRow(".sh") << QStringLiteral("{dir}/run.sh") << K::Refused;
    QTest::newRow(".exe") << QStringLiteral("{dir}/setup.exe") << K::Refused;
    QTest::newRow(".desktop") << QStringLiteral("{dir}/open.desktop") << K::Refused;
    QTest::newRow("no extension") << QStringLiteral("{dir}/tool") << K::Refused;
    QTest::newRow("missing file") << QStringLiteral("{dir}/gone.doc") << K::Refused;
    QTest::newRow("a folder named .doc") << QStringLiteral("{dir}/folder.doc") << K::Refused;
    // The link's own name would pass. It is refused because it leads to run.sh, so the target has
    // to be looked at.
    QTest::newRow(".pdf linked to a script") << QStringLiteral("{dir}/link.pdf") << K::Refused;
    QTest::newRow("javascript:") << QStringLiteral("javascript:alert(1)") << K::Refused;
    QTest::newRow("mailto:") << QStringLiteral("mailto:a@example.cn") << K::Refused;
    // Three slashes leave the host empty, so the scheme alone does not make it a web page.
    QTest::newRow("https without host") << QStringLiteral("https:///a.htm") << K::Refused;
    QTest::newRow("relative path") << QStringLiteral("报价.doc") << K::Refused;
    QTest::newRow("empty") << QString() << K::Refused;
}

void TestSalesScripts::openPolicy()
{
    QFETCH(QString, root);
    QFETCH(DocumentOpening::Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // gone.doc is left out on purpose, for the "missing file" row. The names hold Chinese
    // characters, hence fromUtf8.
    for (const char* name : {"报价.doc", "手册.PDF", "run.sh", "setup.exe", "open.desktop", "tool"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // A folder with a document's extension shows that the name alone is not enough.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.doc")));
    // The first argument is the existing file, the second the link to create.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("run.sh")), dir.filePath(QStringLiteral("link.pdf"))));
    // The data rows are built before this folder exists, so they carry {dir} and get the real path
    // only now. Rows without it stay as they are.
    root.replace(QStringLiteral("{dir}"), dir.path());

    const DocumentOpening verdict = DocumentOpenPolicy::judge(root);
    QCOMPARE(verdict.kind, kind);
    // Each verdict fills the field of its own kind and leaves the others empty, so a caller cannot
    // pick up a path from a web page or a refusal.
    switch (kind) {
    case DocumentOpening::Kind::WebPage:
        QCOMPARE(verdict.url.toString(), root.trimmed());
        QVERIFY(verdict.path.isEmpty());
        break;
    case DocumentOpening::Kind::LocalFile:
        // The path is not compared with root, because a file address and its path differ as text.
        QVERIFY(QFileInfo(verdict.path).isFile());
        QVERIFY(verdict.url.isEmpty());
        break;
    case DocumentOpening::Kind::Refused:
        // The refusal quotes the root without its blanks; for an empty root the message ends at
        // the colon.
        QCOMPARE(verdict.refusal, QStringLiteral("不能打开这个文件：") + root.trimmed());
        QVERIFY(verdict.url.isEmpty());
        QVERIFY(verdict.path.isEmpty());
        break;
    }
}

ORB_GUILESS_TEST(TestSalesScripts)
} // namespace tst_sales_scripts
#include "tst_sales_scripts.moc"
