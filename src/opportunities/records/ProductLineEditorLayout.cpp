/*
 * Builds the controls of the product-line editor, gives them the object names of the window's copy
 * and connects their signals to the handlers. The window value drives it all: it selects a look,
 * which sets the title, the grid's footers and numbering, the double click and the focus colours,
 * and it selects a table of control names. The constructor runs building, naming and connecting in
 * that order, because the last two use the control pointers that the first one fills. No data is
 * read here, and the entry panel starts hidden.
 */
#include "opportunities/records/ProductLineEditor.h"

#include "platform/TextList.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/NumberInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The control names of one copy of the editor.
struct LineControlNames {
    // The tables below fill this struct by position and the members all have the same type, so a
    // swapped pair of names still compiles and only shows up as a control with the wrong name.
    // Keep members and table entries in the same order.
    const char* grid;
    const char* entryPanel;
    const char* hiddenPanel;
    const char* add;
    const char* remove;
    const char* edit;
    const char* save;
    const char* cancel;
    const char* type;
    const char* name;
    const char* quantity;
    const char* discount;
    const char* amount;
    const char* price;
    const char* remark;
    const char* cost;
    const char* profit;
    const char* currency;
};

// clang-format off
constexpr LineControlNames opportunityNames = {
    "DBGridEh61", "Panel87", "Panel88",
    "SpeedButton326", "SpeedButton327", "SpeedButton328", "SpeedButton329", "SpeedButton330",
    "ComboBox279", "ComboBox280",
    "Edit167", "Edit168", "Edit169", "Edit170", "Edit161", "Edit171", "Edit172", "Edit173"};
constexpr LineControlNames torderNames = {
    "DBGridEh1", "Panel1", "Panel2",
    "SpeedButton7", "SpeedButton8", "SpeedButton9", "SpeedButton10", "SpeedButton11",
    "ComboBox281", "ComboBox24",
    "Edit164", "Edit165", "Edit166", "Edit163", "Edit159", "Edit13", "Edit14", "Edit15"};
// Differs from torderNames in the add button, the name box and the three hidden fields; the
// remaining names are the same.
constexpr LineControlNames tneworderNames = {
    "DBGridEh1", "Panel1", "Panel2",
    "SpeedButton5", "SpeedButton8", "SpeedButton9", "SpeedButton10", "SpeedButton11",
    "ComboBox281", "ComboBox23",
    "Edit164", "Edit165", "Edit166", "Edit163", "Edit159", "Edit7", "Edit8", "Edit9"};
// clang-format on

const LineControlNames& namesOf(LineEditorWindow window)
{
    // The opportunity windows share one table and leave the switch to reach the return below.
    // Listing them instead of using `default` lets the compiler warn when a window is added
    // without a choice here.
    switch (window) {
    case LineEditorWindow::Torder: return torderNames;
    case LineEditorWindow::Tneworder: return tneworderNames;
    case LineEditorWindow::Tnewoppty:
    case LineEditorWindow::Tnewoppty1:
    case LineEditorWindow::Toppmodform:
    case LineEditorWindow::Tmain:
        break;
    }
    return opportunityNames;
}

QComboBox* makeLineBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Has to come first: only an editable box has a line edit, which connectHandlers attaches to.
    // Making the box editable also creates Qt's default completer, which is then taken away below.
    box->setEditable(true);
    box->setMaxVisibleItems(28);
    // The text is what the user typed or picked; the look-ups run on exactly that.
    box->setCompleter(nullptr);
    // Without this, pressing Enter on typed text would add that text to the drop-down list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

// Starts from the defaults in the struct and lets each case state only where its window departs
// from them. Tnewoppty1 sets nothing but its title, so it keeps the footers, shows line ids and
// has neither double-click editing nor focus colours.
LineEditorLook LineEditorLook::of(LineEditorWindow window)
{
    LineEditorLook look;
    switch (window) {
    case LineEditorWindow::Tnewoppty:
        look.title = utf8("销售产品明细");
        look.focusColouring = true;
        break;
    case LineEditorWindow::Tnewoppty1:
        look.title = utf8("销售产品明细");
        break;
    case LineEditorWindow::Toppmodform:
        look.title = utf8("销售产品列表");
        break;
    case LineEditorWindow::Tmain:
        look.title = utf8("销售产品列表");
        look.rowNumbers = true;
        look.doubleClickEdits = true;
        look.focusColouring = true;
        break;
    case LineEditorWindow::Torder:
        look.family = LineTable::Order;
        look.title = utf8("订购产品列表");
        look.rowNumbers = true;
        look.focusColouring = true;
        break;
    case LineEditorWindow::Tneworder:
        look.family = LineTable::Order;
        look.title = utf8("订购产品列表");
        look.footers = false;
        look.doubleClickEdits = true;
        look.focusColouring = true;
        break;
    }
    return look;
}

// look_ is complete before the body runs, which buildControls and connectHandlers depend on. The
// database is not needed yet: db_ stays null until setDatabase is called.
ProductLineEditor::ProductLineEditor(LineEditorWindow window, QWidget* parent)
    : QWidget(parent)
    , window_(window)
    , look_(LineEditorLook::of(window))
{
    buildControls();
    nameControls();
    connectHandlers();
}

ProductLineEditor::~ProductLineEditor() = default;

void ProductLineEditor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* header = new QHBoxLayout;
    titleLabel = new QLabel(look_.title, this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    header->addWidget(titleLabel);
    header->addStretch(1);
    addButton = new QPushButton(utf8("增加"), this);
    deleteButton = new QPushButton(utf8("删除"), this);
    editButton = new QPushButton(utf8("修改"), this);
    for (QPushButton* button : {addButton, deleteButton, editButton})
        header->addWidget(button);
    layout->addLayout(header);

    buildGrid();
    // The stretch of 1 gives the spare height to the grid rather than to the header or the entry
    // panel.
    layout->addWidget(grid, 1);
    layout->addWidget(buildEntryPanel());
}

void ProductLineEditor::buildGrid()
{
    grid = new DataGrid(this);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int numberWidth = look_.family == LineTable::Opportunity ? 30 : 40;
    auto column = [](const char* field, const char* title, int width) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = utf8(title);
        c.width = width;
        c.titleButton = false;
        return c;
    };
    // The footers below pick columns by position: 1 is producttype, 4 is sellnum and 6 is
    // sellmoney. Moving or inserting a column means changing those indexes too.
    QList<GridColumn> columns = {
        column("id", "序号", numberWidth),     column("producttype", "产品分类", 80),
        column("productname", "产品名", 100), column("sellprice", "单价", 63),
        column("sellnum", "数量", 63),         column("lessmoney", "折扣", 63),
        column("sellmoney", "金额", 63),       column("remark", "备注", 70),
    };
    columns[0].rowNumber = look_.rowNumbers;
    if (look_.footers) {
        columns[0].footer = GridFooter::fixedText(utf8("记录:"));
        columns[1].footer = GridFooter::count();
        columns[4].footer = GridFooter::sum(QStringLiteral("sellnum"));
        columns[6].footer = GridFooter::sum(QStringLiteral("sellmoney"));
    }
    grid->setColumns(columns);
}

// Creates the panel, stores it in entryPanel and returns the same pointer so that buildControls
// can place it. The form is six columns wide, room for three pairs of caption and field; the name
// box and the remark span columns 3 to 5.
QWidget* ProductLineEditor::buildEntryPanel()
{
    entryPanel = new QWidget(this);
    auto* form = new QGridLayout(entryPanel);
    form->setContentsMargins(4, 4, 4, 4);
    auto caption = [this](const char* text) { return new QLabel(utf8(text), entryPanel); };

    typeBox = makeLineBox(entryPanel);
    nameBox = makeLineBox(entryPanel);
    quantityEdit = new QLineEdit(entryPanel);
    discountEdit = new QLineEdit(entryPanel);
    amountEdit = new QLineEdit(entryPanel);
    priceEdit = new QLineEdit(entryPanel);
    remarkEdit = new QLineEdit(entryPanel);

    form->addWidget(caption("产品分类："), 0, 0);
    form->addWidget(typeBox, 0, 1);
    form->addWidget(caption("产品名："), 0, 2);
    form->addWidget(nameBox, 0, 3, 1, 3);
    form->addWidget(caption("单价："), 1, 0);
    form->addWidget(priceEdit, 1, 1);
    form->addWidget(caption("数量："), 1, 2);
    form->addWidget(quantityEdit, 1, 3);
    form->addWidget(caption("折扣："), 1, 4);
    form->addWidget(discountEdit, 1, 5);
    form->addWidget(caption("金额："), 2, 0);
    form->addWidget(amountEdit, 2, 1);
    form->addWidget(caption("备注："), 2, 2);
    form->addWidget(remarkEdit, 2, 3, 1, 3);

    // Cost, profit and currency are filled by the look-up and the save, never by the user.
    hiddenPanel = new QWidget(entryPanel);
    auto* hidden = new QHBoxLayout(hiddenPanel);
    costEdit = new QLineEdit(hiddenPanel);
    profitEdit = new QLineEdit(hiddenPanel);
    currencyEdit = new QLineEdit(hiddenPanel);
    hidden->addWidget(new QLabel(utf8("成本价："), hiddenPanel));
    hidden->addWidget(costEdit);
    hidden->addWidget(new QLabel(utf8("利润："), hiddenPanel));
    hidden->addWidget(profitEdit);
    hidden->addWidget(new QLabel(utf8("币种："), hiddenPanel));
    hidden->addWidget(currencyEdit);
    // An explicit hide() lasts: when entryPanel is shown later, Qt leaves children hidden this way
    // out of sight.
    hiddenPanel->hide();
    form->addWidget(hiddenPanel, 3, 0, 1, 6);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton = new QPushButton(utf8("保存"), entryPanel);
    cancelButton = new QPushButton(utf8("取消"), entryPanel);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    form->addLayout(buttons, 4, 0, 1, 6);

    for (QLineEdit* number : {quantityEdit, discountEdit, amountEdit, priceEdit})
        attachNumberInput(number);
    // Price and amount never take the focus colour; the other fields do in the copies that
    // colour at all.
    for (QWidget* field : {static_cast<QWidget*>(priceEdit), static_cast<QWidget*>(amountEdit)})
        InputBehaviour::keepColours(field);
    if (!look_.focusColouring) {
        for (QWidget* field : {static_cast<QWidget*>(typeBox), static_cast<QWidget*>(nameBox),
                               static_cast<QWidget*>(remarkEdit),
                               static_cast<QWidget*>(quantityEdit),
                               static_cast<QWidget*>(discountEdit)})
            InputBehaviour::keepColours(field);
    }
    // Hiding the panel also hides its save and cancel buttons, so at first just the title, the
    // three header buttons and the grid can be seen.
    entryPanel->hide();
    return entryPanel;
}

// Has to run after buildControls: the table copies the pointers as they are at this moment, and a
// null one would be dereferenced by setObjectName. A newly named control needs an entry here, a
// member in LineControlNames and a name in each of the three tables.
void ProductLineEditor::nameControls()
{
    const LineControlNames& names = namesOf(window_);
    const std::pair<QObject*, const char*> named[] = {
        {grid, names.grid},           {entryPanel, names.entryPanel},
        {hiddenPanel, names.hiddenPanel}, {addButton, names.add},
        {deleteButton, names.remove}, {editButton, names.edit},
        {saveButton, names.save},     {cancelButton, names.cancel},
        {typeBox, names.type},        {nameBox, names.name},
        {quantityEdit, names.quantity}, {discountEdit, names.discount},
        {amountEdit, names.amount},   {priceEdit, names.price},
        {remarkEdit, names.remark},   {costEdit, names.cost},
        {profitEdit, names.profit},   {currencyEdit, names.currency},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

// Qt drops surplus signal arguments, so clicked(bool) and activated(int) can be connected to
// handlers that take none.
void ProductLineEditor::connectHandlers()
{
    connect(addButton, &QPushButton::clicked, this, &ProductLineEditor::addClick);
    connect(deleteButton, &QPushButton::clicked, this, &ProductLineEditor::deleteClick);
    connect(editButton, &QPushButton::clicked, this, &ProductLineEditor::editClick);
    connect(saveButton, &QPushButton::clicked, this, &ProductLineEditor::saveClick);
    connect(cancelButton, &QPushButton::clicked, this, &ProductLineEditor::cancelClick);
    if (look_.doubleClickEdits)
        connect(grid, &QAbstractItemView::doubleClicked, this, &ProductLineEditor::editClick);
    // The look-ups follow the user's edits only, never the program's own filling.
    connect(typeBox, &QComboBox::activated, this, &ProductLineEditor::typeChanged);
    // Both signals are needed: `activated` reports a pick from the list, `textEdited` each change
    // made by typing. Neither fires on setText or setCurrentIndex, so code can fill a box without
    // setting off its look-up.
    connect(typeBox->lineEdit(), &QLineEdit::textEdited, this, &ProductLineEditor::typeChanged);
    connect(nameBox, &QComboBox::activated, this, &ProductLineEditor::nameChanged);
    connect(nameBox->lineEdit(), &QLineEdit::textEdited, this, &ProductLineEditor::nameChanged);
}

} // namespace orb
