/*
 * Checks how Chinese column captions turn into dataset field names, widths and finished grid
 * columns. The first tests call the five fieldto functions and fieldtoWidth directly, from tables
 * of caption and expected result. The later ones pass whole caption lists to buildDisplayGrid and
 * read back the columns, footers and frozen count of the DataGrid. User captions reach both groups
 * as short texts that captions() parses. Where footer totals matter, the Opportunities model is
 * attached before the layout is built.
 */
#include "core/baseinfo/DisplayGrid.h"
#include "core/baseinfo/GridColumns.h"
#include "platform/grid/DataGrid.h"
#include "support/TestRunner.h"

#include <QAbstractTableModel>
#include <QRegularExpression>
#include <QTest>

namespace tst_gridcolumns {

using namespace orb;

namespace {

// Each part must hold an equals sign: without one indexOf gives -1, and both key and value become
// the whole part. Blanks are kept on purpose, so a test can store a caption as "  热度 ".
UserCaptions captions(const QString& pairs)
{
    // "c1=地区;m2=重点" → {c1: 地区, m2: 重点}
    UserCaptions result;
    // An empty text yields no parts and so an empty map, which is how the rows without user
    // captions are written.
    for (const QString& pair : pairs.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        result.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return result;
}

// A fixed 3 by 3 dataset, just large enough to give the footers a row count of 3 and an amount to
// add up.
class Opportunities : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 3; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // The third amount is an invalid QVariant, standing for a NULL, so the total has to come
        // from 1500.5 + 300 alone.
        static const QVariant rows[3][3] = {{11, QStringLiteral("华东贸易公司"), 1500.5},
                                            {12, QStringLiteral("北方机械厂"), 300},
                                            {13, QStringLiteral("南方电子"), QVariant()}};
        return rows[index.row()][index.column()];
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // The header names serve as field names. The key is spelled optyID here, while the grid's
        // number column carries optyid. value() gives an empty text for a section outside the list
        // instead of asserting.
        return QStringList{"optyID", "namefull", "sellsum"}.value(section);
    }
};

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. Since Q_OBJECT stands in a .cpp file, the .moc file has to be included at the
// end.
class TestGridColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row holds the mapping letter, the caption asked for, the user captions and the expected
    // column. An empty column means that the caption is not found.
    void captionToColumn_data()
    {
        QTest::addColumn<QChar>("mapping");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("column");
        QTest::newRow("C fixed id") << QChar('C') << "客户ID" << "" << "custid";
        QTest::newRow("C two captions, one column") << QChar('C') << "负责人职务" << "" << "keytitle";
        QTest::newRow("C 状态") << QChar('C') << "状态" << "" << "step";
        QTest::newRow("C 电邮") << QChar('C') << "电邮" << "" << "email";
        QTest::newRow("C last fixed") << QChar('C') << "客户分类" << "" << "sort";
        QTest::newRow("C user caption wins over fixed")
            << QChar('C') << "地区" << "c1=地区" << "field1";
        // The same caption is stored as c5 and as m2. The answer is clue2, not field5, so the
        // order in which the two groups are searched matters.
        QTest::newRow("C clue caption wins over customer caption")
            << QChar('C') << "重点" << "c5=重点;m2=重点" << "clue2";
        // The stored caption is trimmed before it is compared, but the caption asked for is not,
        // as the next row shows. Callers have to trim their own text first.
        QTest::newRow("C user caption stored with blanks")
            << QChar('C') << "热度" << "c3=  热度 " << "field3";
        QTest::newRow("C caption with blanks maps to nothing") << QChar('C') << " 地区" << "" << "";
        QTest::newRow("C letter case matters") << QChar('C') << "email" << "" << "";
        QTest::newRow("C unknown caption") << QChar('C') << "开发留言" << "" << "";
        // Unused user fields have empty captions. Without a guard an empty request would match c1
        // and return field1.
        QTest::newRow("C empty caption never finds a hidden field")
            << QChar('C') << "" << "c1=;m12=" << "";
        // Unknown text gives an empty result and is never handed back as a column name.
        QTest::newRow("C text that is no caption")
            << QChar('C') << "custid; DROP TABLE customer" << "" << "";
        QTest::newRow("M id") << QChar('M') << "原始资料ID" << "" << "matlid";
        QTest::newRow("M address") << QChar('M') << "地址" << "" << "addr";
        QTest::newRow("M last clue") << QChar('M') << "来源" << "m12=来源" << "clue12";
        // The c captions do not count for this mapping, so 地区 keeps its fixed column city instead
        // of becoming field1.
        QTest::newRow("M ignores customer captions") << QChar('M') << "地区" << "c1=地区" << "city";
        QTest::newRow("S amount") << QChar('S') << "总金额" << "" << "sellsum";
        QTest::newRow("S user field") << QChar('S') << "预算" << "s10=预算" << "field10";
        QTest::newRow("S customer caption unknown") << QChar('S') << "客户ID" << "" << "";
        QTest::newRow("D order note") << QChar('D') << "跟单留言" << "" << "followsay";
        QTest::newRow("D last user field") << QChar('D') << "发票" << "d15=发票" << "field15";
        // The user fields of this mapping end at d15, so a d16 entry in the map is passed over.
        QTest::newRow("D no 16th field") << QChar('D') << "发票" << "d16=发票" << "";
        QTest::newRow("Z id") << QChar('Z') << "资源库编号" << "" << "sourceID";
        QTest::newRow("Z industry") << QChar('Z') << "行业" << "" << "calling";
        QTest::newRow("Z user field") << QChar('Z') << "备注" << "z3=备注" << "field3";
        QTest::newRow("Z opportunity caption unknown") << QChar('Z') << "商机编号" << "" << "";
    }
    void captionToColumn()
    {
        QFETCH(QChar, mapping);
        QFETCH(QString, caption);
        QFETCH(QString, user);
        QFETCH(QString, column);
        const UserCaptions userCaptions = captions(user);
        QString result;
        // The default branch stands for Z, so a new mapping letter needs its own case or its rows
        // would be tested against fieldtoZ.
        switch (mapping.unicode()) {
        case 'C': result = fieldtoC(caption, userCaptions); break;
        case 'M': result = fieldtoM(caption, userCaptions); break;
        case 'S': result = fieldtoS(caption, userCaptions); break;
        case 'D': result = fieldtoD(caption, userCaptions); break;
        default: result = fieldtoZ(caption, userCaptions); break;
        }
        QCOMPARE(result, column);
    }

    // Widths depend on the caption alone, and a caption that is not listed gets 80. The match is
    // exact: "地区 " with its blank gets 80 where 地区 gets 55.
    void columnWidths_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::newRow("客户ID") << "客户ID" << 40;
        QTest::newRow("客户全称") << "客户全称" << 190;
        QTest::newRow("地区") << "地区" << 55;
        QTest::newRow("成功率") << "成功率" << 56;
        QTest::newRow("商机描述") << "商机描述" << 160;
        QTest::newRow("总利润") << "总利润" << 65;
        QTest::newRow("跟单留言") << "跟单留言" << 140;
        QTest::newRow("not listed") << "联系人" << 80;
        QTest::newRow("user caption") << "热度" << 80;
        QTest::newRow("with a blank") << "地区 " << 80;
    }
    void columnWidths()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QCOMPARE(fieldtoWidth(caption), width);
    }

    void opportunityGridLayout()
    {
        Opportunities model;
        DataGrid grid;
        grid.setDataModel(&model);
        // The first caption ends in a blank on purpose. The builder must trim it, or both the
        // field and the width of 190 would be missed.
        buildDisplayGrid(grid, GridKind::Opportunity,
                         {QStringLiteral("客户全称 "), QStringLiteral("地区"),
                          QStringLiteral("商机描述")},
                         {});
        const QList<GridColumn>& columns = grid.columns();
        // Three captions give four columns, because the running number comes first. Caption n is
        // therefore found at column n.
        QCOMPARE(columns.size(), 4);

        const GridColumn& number = columns[0];
        QCOMPARE(number.title, QStringLiteral("序号"));
        QCOMPARE(number.field, QStringLiteral("optyid"));
        QVERIFY(number.rowNumber);
        QVERIFY(!number.titleButton);
        QCOMPARE(number.width, 40);
        QCOMPARE(number.foreground, QColor(0x80, 0x00, 0x80));
        QCOMPARE(number.titleForeground, QColor(0x80, 0x00, 0x80));

        QCOMPARE(columns[1].title, QStringLiteral("客户全称"));
        QCOMPARE(columns[1].field, QStringLiteral("namefull"));
        QCOMPARE(columns[1].width, 190);
        QCOMPARE(columns[1].background, QColor(0xFE, 0xFB, 0xCF));
        QVERIFY(columns[1].titleButton);
        QCOMPARE(columns[2].field, QStringLiteral("city"));
        QCOMPARE(columns[2].width, 55);
        // Just the first caption column is tinted; an invalid colour means that the column sets
        // none of its own.
        QVERIFY(!columns[2].background.isValid());
        QCOMPARE(columns[3].field, QStringLiteral("description"));

        // Footers: the count under the first caption, the amount under the third whatever it
        // shows itself.
        QCOMPARE(grid.footerText(0), QStringLiteral("记录:"));
        // Three model rows give the count. The amount in column 3 is 1500.5 + 300 = 1800.5, with
        // the empty third value adding nothing, although that column shows description.
        QCOMPARE(grid.footerText(1), QStringLiteral("3"));
        QCOMPARE(grid.footerText(2), QStringLiteral("总金额:"));
        QCOMPARE(grid.footerText(3), QStringLiteral("1800.5"));
        QCOMPARE(grid.frozenColumns(), 3);

        // The running number, and the field whatever its letter case in the dataset.
        QCOMPARE(grid.model()->index(2, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("华东贸易公司"));
    }

    // The kind travels as an int, a type QTest already knows, and is cast back in the test. The
    // amount flag tells whether the kind has a total.
    void layoutsPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idField");
        QTest::addColumn<int>("frozen");
        QTest::addColumn<bool>("amount");
        QTest::newRow("customer") << int(GridKind::Customer) << "customer" << "custid" << 3 << false;
        QTest::newRow("opportunity")
            << int(GridKind::Opportunity) << "opportunity" << "optyid" << 3 << true;
        QTest::newRow("orders") << int(GridKind::Orders) << "orders" << "orderid" << 3 << true;
        QTest::newRow("lead development")
            << int(GridKind::MaterialC) << "materialC" << "matlid" << 2 << false;
        QTest::newRow("raw data") << int(GridKind::Material) << "material" << "matlid" << 2 << false;
    }
    void layoutsPerKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, idField);
        QFETCH(int, frozen);
        QFETCH(bool, amount);
        const auto gridKind = GridKind(kind);
        QCOMPARE(gridKindName(gridKind), name);
        DataGrid grid;
        // No model is attached here, so the test looks at the footer's label and kind and not at a
        // computed total. Three captions are needed for the amount footer to have a column 3.
        buildDisplayGrid(grid, gridKind,
                         {QStringLiteral("客户全称"), QStringLiteral("地区"),
                          QStringLiteral("电话")},
                         {});
        QCOMPARE(grid.columns()[0].field, idField);
        QCOMPARE(grid.frozenColumns(), frozen);
        QCOMPARE(grid.footerText(2), amount ? QStringLiteral("总金额:") : QString());
        QCOMPARE(grid.columns()[3].footer.kind,
                 amount ? GridFooter::Kind::Sum : GridFooter::Kind::None);
    }

    void captionsMapThroughUserFields()
    {
        DataGrid grid;
        buildDisplayGrid(grid, GridKind::Customer,
                         {QStringLiteral("客户全称"), QStringLiteral("地区"),
                          QStringLiteral("开发留言")},
                         captions(QStringLiteral("c1=地区")));
        QCOMPARE(grid.columns()[2].field, QStringLiteral("field1"));
        // The width follows the caption 地区 even though its data now comes from field1.
        QCOMPARE(grid.columns()[2].width, 55);
        // An unknown caption keeps its column, title and width, with no data behind it.
        QCOMPARE(grid.columns()[3].title, QStringLiteral("开发留言"));
        QVERIFY(grid.columns()[3].field.isEmpty());
        QCOMPARE(grid.columns()[3].width, 80);
    }

    void shortListsCarryFewerFooters()
    {
        Opportunities model;
        DataGrid grid;
        grid.setDataModel(&model);
        // One caption leaves room for the count but not for the amount, which needs columns 2 and
        // 3. Asking for the footer of the absent column 2 gives an empty text.
        buildDisplayGrid(grid, GridKind::Opportunity, {QStringLiteral("客户全称")}, {});
        QCOMPARE(grid.columns().size(), 2);
        QCOMPARE(grid.footerText(0), QStringLiteral("记录:"));
        QCOMPARE(grid.footerText(1), QStringLiteral("3"));
        QCOMPARE(grid.footerText(2), QString());
    }
};

ORB_TEST(TestGridColumns)
} // namespace tst_gridcolumns
#include "tst_gridcolumns.moc"
