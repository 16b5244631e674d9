/*
 * Runs the product list and the detail tab that adds or edits one product, both over the one
 * dataset returned by list(). A filter change builds a statement with ProductCatalogue::query and
 * reopens that dataset; the detail tab is filled from its current row. Tmain::productAddMode
 * decides what a save does: 0 updates the current row, another value inserts. Tab changes made by
 * code go through showTab, so that PageControl22Change resets the mode or refills the fields just
 * for the user's own changes.
 */
#include "orders/products/ProductPanel.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

const QString productPanelName = QStringLiteral("ScrollBox101");

// Without a current row the text is empty, so showCurrentProduct clears the detail fields when the
// list is empty.
QString productText(const Dataset& rows, const char* field)
{
    if (rows.currentRow() < 0)
        return {};
    return numberFieldText(rows.field(QLatin1String(field)));
}

} // namespace

// buildForm must come before connectHandlers, because the control pointers are null until it has
// run.
ProductPanel::ProductPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("ProductPanel"));
    buildForm();
    connectHandlers();
}

QString ProductPanel::deleteQuestion() { return deleteRowQuestion(); }
QString ProductPanel::deleteCaption() { return deleteRowCaption(); }
QString ProductPanel::deleteSeveralQuestion(int count) { return deleteRowsQuestion(count); }

void ProductPanel::connectHandlers()
{
    connect(SpeedButton325, &QToolButton::clicked, this, &ProductPanel::SpeedButton325Click);
    connect(SpeedButton322, &QToolButton::clicked, this, &ProductPanel::SpeedButton322Click);
    connect(SpeedButton323, &QToolButton::clicked, this, &ProductPanel::SpeedButton323Click);
    connect(SpeedButton324, &QToolButton::clicked, this, &ProductPanel::SpeedButton324Click);
    connect(PageControl22, &QTabWidget::currentChanged, this, &ProductPanel::PageControl22Change);
    connect(DBGridEh60, &DataGrid::doubleClicked, this, &ProductPanel::DBGridEh60DblClick);
    // textEdited fires for typing but not for setText, so code can change a filter without
    // starting a query.
    for (QLineEdit* edit : {Edit162, Edit158})
        connect(edit, &QLineEdit::textEdited, this, &ProductPanel::SpeedButton325Click);
    for (QComboBox* box : {ComboBox277, ComboBox278})
        connect(box, &QComboBox::activated, this, &ProductPanel::SpeedButton325Click);
    // ComboBox277 is editable and reports typing through its line edit; ComboBox278 is not
    // editable and has no line edit to connect.
    connect(ComboBox277->lineEdit(), &QLineEdit::textEdited, this,
            &ProductPanel::SpeedButton325Click);
}

// The dataset belongs to the data module, so closing or reopening it here also affects other users
// of ADOQuery35.
Dataset& ProductPanel::list() const
{
    return context_.dataModule1().ADOQuery35();
}

// currentChanged is emitted inside setCurrentWidget, so the flag needs to stand just around that
// call. When the page is already current no signal comes, and the flag is still cleared.
void ProductPanel::showTab(QWidget* page)
{
    ownTabChange_ = true;
    PageControl22->setCurrentWidget(page);
    ownTabChange_ = false;
}

void ProductPanel::SpeedButton325Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // The texts fill ProductSearch by position: category, name, item, content. They are all
        // QString, so a swapped pair would compile and filter wrongly. The statement is built
        // before the close, so a failure here leaves the old list standing.
        const BoundSql sql = ProductCatalogue::query(
            db->dialect(), {ComboBox277->currentText(), Edit162->text(),
                            ComboBox278->currentText(), Edit158->text()});
        Dataset& rows = list();
        rows.close();
        // Shown before the read: a list whose read fails is read again by the next action.
        DBGridEh60->setDataModel(&rows);
        rows.open(sql.sql, sql.params);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ProductPanel::SpeedButton322Click()
{
    showTab(TabSheet91);
    // Makes the next save insert. In this panel a successful insert, the user's return to the list
    // tab or a double click on a row sets it back to 0.
    main_.productAddMode = 1;
    for (QLineEdit* edit : {Edit159, Edit160, Edit163, Edit164, Edit165, Edit166})
        edit->clear();
    ComboBox281->setEditText(QString());
    Memo8->clear();
    ComboBox282->setEditText(ProductCatalogue::currencies().first());
    Edit159->setFocus();
}

void ProductPanel::showCurrentProduct()
{
    const Dataset& rows = list();
    Edit159->setText(productText(rows, "productname"));
    Edit160->setText(productText(rows, "productgg"));
    Edit163->setText(productText(rows, "productunit"));
    Edit164->setText(productText(rows, "sellprice"));
    Edit165->setText(productText(rows, "baseprice"));
    Edit166->setText(productText(rows, "leftmoney"));
    ComboBox281->setEditText(productText(rows, "producttype"));
    ComboBox282->setEditText(productText(rows, "moneykind"));
    Memo8->setPlainText(productText(rows, "remark"));
}

// The order must follow the declaration of ProductFields, whose members are all QString. The
// profit is left out because the catalogue works it out from the two prices.
ProductFields ProductPanel::detailFields() const
{
    return {Edit159->text(),    ComboBox281->currentText(), Edit160->text(),
            Edit163->text(),    Edit164->text(),            Edit165->text(),
            ComboBox282->currentText(), Memo8->toPlainText()};
}

// Saves from the detail tab alone. When the catalogue refuses the fields, for instance for a
// duplicate name, the mode and the typed texts stay, so the user can correct them and save again.
void ProductPanel::SpeedButton323Click()
{
    if (PageControl22->currentWidget() != TabSheet91)
        return;
    Database* db = context_.database();
    if (!db)
        return;
    Dataset& rows = list();
    try {
        ProductCatalogue catalogue(*db);
        if (main_.productAddMode == 0) {
            if (rows.currentRow() < 0 || !rows.isOpen())
                return;
            const int row = rows.currentRow();
            QString profit;
            const ProductFields stored = catalogue.update(
                rows.field(QStringLiteral("productID")).toLongLong(), detailFields(), &profit);
            // The fields take over what was stored: an empty sell price with a cost of 5 comes
            // back as 0 and 5, with a profit of -5.
            Edit164->setText(stored.sellprice);
            Edit165->setText(stored.baseprice);
            Edit166->setText(profit);
            // The row shows what was stored, without a query.
            const std::pair<const char*, QVariant> values[] = {
                {"productname", stored.productname.trimmed()},
                {"producttype", stored.producttype.trimmed()},
                {"productgg", stored.productgg.trimmed()},
                {"productunit", stored.productunit.trimmed()},
                {"sellprice", requireNumber(stored.sellprice)},
                {"baseprice", requireNumber(stored.baseprice)},
                {"leftmoney", requireNumber(profit)},
                {"moneykind", stored.moneykind.trimmed()},
                {"remark", stored.remark.trimmed()}};
            // The values were all converted before this loop, so an exception from a conversion
            // leaves the loaded row unchanged instead of half rewritten.
            for (const auto& [field, value] : values)
                rows.setLoadedValue(row, QLatin1String(field), value);
            return;
        }
        const qint64 id = catalogue.insert(detailFields());
        // Every product in stored order, the new one current.
        rows.close();
        // The filters are not applied here, so rowOf finds the new product even when it does not
        // match them.
        rows.open(QStringLiteral("SELECT * FROM product ORDER BY productID"));
        DBGridEh60->setDataModel(&rows);
        rows.setCurrentRow(rows.rowOf(QStringLiteral("productID"), id));
        // Reset by hand, because showTab suppresses the step of PageControl22Change that would do
        // it.
        main_.productAddMode = 0;
        showTab(TabSheet90);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ProductPanel::SpeedButton324Click()
{
    Database* db = context_.database();
    // The selected row numbers are used as indexes into list(), so the grid must be showing that
    // very dataset.
    if (!db || DBGridEh60->dataModel() != &list())
        return;
    try {
        deleteSelectedRows(*DBGridEh60, [this, db](const QList<int>& selected) {
            QList<qint64> ids;
            for (const int row : selected)
                ids.append(list().fieldValue(row, QStringLiteral("productID")).toLongLong());
            ProductCatalogue(*db).remove(ids);
            return selected;
        });
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// Index 0 is the list page because buildForm adds it first. Going there abandons an unsaved new
// product; going to the detail page loads the current row.
void ProductPanel::PageControl22Change(int index)
{
    if (ownTabChange_)
        return;
    if (index == 0)
        main_.productAddMode = 0;
    else
        showCurrentProduct();
}

void ProductPanel::DBGridEh60DblClick()
{
    if (list().currentRow() < 0)
        return;
    main_.productAddMode = 0;
    // showTab keeps PageControl22Change from filling the fields, hence the explicit
    // showCurrentProduct after it.
    showTab(TabSheet91);
    showCurrentProduct();
}

ProductPanel* installProductPanel(Tmain& main, AppContext& context)
{
    // The host is the Qt parent and deletes the panel with itself. The query hook below holds a
    // bare pointer, so it must not run after that.
    auto* panel = new ProductPanel(main, context, main.moduleHost(productPanelName));
    main.mountModule(productPanelName, panel);
    main.modulePanel(productPanelName)->setPageControl(panel->PageControl22);
    main.navigator().hooks(productPanelName).query = [panel](const Opener&) {
        panel->SpeedButton325Click();
    };
    return panel;
}

} // namespace orb
