/*
 * Shows result rows in a read-only grid and lets them be read back by their original row and
 * column. fill cuts the first row into titles and spreads the others over the table, where the
 * title row, and with several columns the number column, become headers instead of cells. So table
 * positions are shifted against the positions in the rows, and fixedColumn_ records whether the
 * columns are shifted too. rowCount, columnCount and cellText undo that shift and must change
 * together with fill.
 */
#include "harvester/extract/TfrmTest.h"

#include "harvester/extract/FieldExtraction.h"
#include "platform/ui/FontScale.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orb {

namespace {

constexpr int defaultColumnWidth = 250;
constexpr int fixedColumnWidth = 40;

// Cells read on one line, vertically centred, after a leading blank.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the text from the model first; the blank is then added for
        // display only, so cellText returns the text without it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QLatin1Char(' ') + option->text;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

// The corner above the fixed column carries the title of that column ("序号").
class CornerTitle : public QObject {
public:
    CornerTitle(QAbstractButton* corner, QObject* parent)
        : QObject(parent)
        , corner_(corner)
    {
        corner_->installEventFilter(this);
    }
    void setText(const QString& text)
    {
        text_ = text;
        corner_->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Without a title, or for other events, the button goes on as usual.
        if (watched != corner_ || event->type() != QEvent::Paint || text_.isEmpty())
            return false;
        QPainter painter(corner_);
        QStyleOptionHeader option;
        option.initFrom(corner_);
        option.rect = corner_->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = text_;
        option.textAlignment = Qt::AlignCenter;
        corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
        // Returning true keeps the button's own painting from running over the title.
        return true;
    }

private:
    // Not owned: the filter is created as a child of this button and goes with it.
    QAbstractButton* corner_;
    QString text_;
};

} // namespace

TfrmTest::TfrmTest(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("测试提取结果"));
    // Closing the window deletes the object, so a pointer to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(scaledWindowSize({688, 453}, this));

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setShowGrid(true);
    StringGrid1->setWordWrap(false);
    StringGrid1->setItemDelegate(new CellDelegate(StringGrid1));
    StringGrid1->horizontalHeader()->setDefaultSectionSize(scaledWidth(defaultColumnWidth, this));
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    StringGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1);
}

TfrmTest::~TfrmTest() = default;

void TfrmTest::fill(const QStringList& rows, const QString& separator)
{
    title_ = rows.isEmpty() ? QStringList() : splitBySeparator(rows.first(), separator);
    const int columns = int(title_.size());
    // The title row is the grid's header; with more than one column the number column is the
    // row header, so both stay in view while the grid scrolls.
    fixedColumn_ = columns > 1;
    // The title row is not counted: five rows give 4 data rows, the header alone gives 1 empty row
    // and an empty list gives 0.
    const int dataRows = std::max(int(rows.size()) - 1, rows.isEmpty() ? 0 : 1);
    const int firstCell = fixedColumn_ ? 1 : 0;

    // Clearing drops the items and header labels of an earlier fill but not the table's size,
    // which is set anew below.
    StringGrid1->clear();
    StringGrid1->setColumnCount(columns - firstCell);
    StringGrid1->setRowCount(dataRows);
    StringGrid1->setHorizontalHeaderLabels(title_.mid(firstCell));
    StringGrid1->verticalHeader()->setVisible(fixedColumn_);
    StringGrid1->horizontalHeader()->setVisible(columns > 0);
    QStringList numbers;
    for (int r = 0; r < dataRows; ++r) {
        // Row 0 holds the titles, so table row r shows rows[r + 1]. The empty row after a lone
        // header has no pieces.
        const QStringList pieces = r + 1 < rows.size()
            ? splitBySeparator(rows.at(r + 1), separator) : QStringList();
        numbers.append(fixedColumn_ && !pieces.isEmpty() ? pieces.first() : QString());
        // Pieces beyond the last title are dropped, and a short row leaves cells without an item.
        // With a fixed number column, piece 1 goes to table column 0.
        for (int c = firstCell; c < columns && c < pieces.size(); ++c)
            StringGrid1->setItem(r, c - firstCell, new QTableWidgetItem(pieces.at(c)));
    }
    if (fixedColumn_) {
        StringGrid1->setVerticalHeaderLabels(numbers);
        StringGrid1->verticalHeader()->setFixedWidth(scaledWidth(fixedColumnWidth, StringGrid1));
        if (auto* corner = StringGrid1->findChild<QAbstractButton*>()) {
            auto* title = corner->findChild<CornerTitle*>();
            if (!title)
                title = new CornerTitle(corner, corner);
            title->setText(title_.first());
        }
    }
}

void TfrmTest::centreOn(const QWidget* window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    // move sets the top left corner, hence the half size: for a centre at (500, 400) and a size of
    // 688 x 453 it is (156, 174).
    move(frame.center() - QPoint(width() / 2, height() / 2));
}

int TfrmTest::rowCount() const
{
    // The title row lives in the header, so it is added to the table's own rows; a header-only
    // result counts 2.
    return title_.isEmpty() ? 0 : StringGrid1->rowCount() + 1;
}

int TfrmTest::columnCount() const
{
    return int(title_.size());
}

QString TfrmTest::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    if (row == 0)
        return title_.at(column);
    // The number column is kept as row header labels, not as items.
    if (fixedColumn_ && column == 0) {
        const QTableWidgetItem* header = StringGrid1->verticalHeaderItem(row - 1);
        return header ? header->text() : QString();
    }
    // With a fixed column, row 3, column 2 is table item (2, 1). A cell that got no piece has no
    // item and reads as empty.
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column - (fixedColumn_ ? 1 : 0));
    return item ? item->text() : QString();
}

} // namespace orb
