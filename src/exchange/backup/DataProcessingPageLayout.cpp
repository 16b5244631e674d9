/*
 * Builds the widgets of the data page and wires its two buttons. Two local helpers make headings
 * and buttons of one look; buildLayout() keeps what they return in the page's public pointers,
 * places it in a grid and connects the clicks. The export tab is left as an empty page.
 */
#include "exchange/backup/DataProcessingPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orb {

namespace {

QLabel* dataPageHeading(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // font() gives a copy, so the bold weight counts only once setFont() hands it back.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton* dataPageButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumWidth(96);
    return button;
}

} // namespace

void DataProcessingPage::buildLayout()
{
    setObjectName(QStringLiteral("ScrollBox50"));
    setAutoFillBackground(true);

    PageControl20 = new QTabWidget(this);
    PageControl20->setObjectName(QStringLiteral("PageControl20"));
    // Both pages start without a parent; addTab() below takes them into the tab widget, which then
    // owns and deletes them.
    TabSheet_backup = new QWidget;
    TabSheet_backup->setObjectName(QStringLiteral("TabSheet_backup"));
    TabSheet_export = new QWidget;
    TabSheet_export->setObjectName(QStringLiteral("TabSheet_export"));
    PageControl20->addTab(TabSheet_backup, QStringLiteral("数据备份与恢复"));
    PageControl20->addTab(TabSheet_export, QStringLiteral("数据导出"));
    PageControl20->setCurrentIndex(0);

    Label_backup = dataPageHeading(QStringLiteral("数据备份"), "Label_backup", TabSheet_backup);
    SpeedButton238 = dataPageButton(QStringLiteral("开始备份"), "SpeedButton238", TabSheet_backup);
    SpeedButton238->setToolTip(QStringLiteral("( * 这个操作要求在服务器中进行.)"));
    Label_restore = dataPageHeading(QStringLiteral("数据恢复"), "Label_restore", TabSheet_backup);
    SpeedBuon238 = dataPageButton(QStringLiteral("开始恢复"), "SpeedBuon238", TabSheet_backup);
    Label_datafolder = new QLabel(TabSheet_backup);
    Label_datafolder->setObjectName(QStringLiteral("Label_datafolder"));
    // A path to copy into a file manager or a terminal.
    Label_datafolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_datafolder->setWordWrap(true);

    auto* grid = new QGridLayout(TabSheet_backup);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setVerticalSpacing(10);
    // Headings span columns 0 and 1 while buttons sit in column 1, so a button is indented by at
    // least the 24 pixels of column 0. Rows 2 and 5 are empty gaps, and the stretch of row 7 takes
    // the spare height, keeping the content at the top.
    grid->addWidget(Label_backup, 0, 0, 1, 2);
    grid->addWidget(SpeedButton238, 1, 1);
    grid->setRowMinimumHeight(2, 24);
    grid->addWidget(Label_restore, 3, 0, 1, 2);
    grid->addWidget(SpeedBuon238, 4, 1);
    grid->setRowMinimumHeight(5, 24);
    grid->addWidget(Label_datafolder, 6, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 24);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl20, 1);

    connect(SpeedButton238, &QPushButton::clicked, this, &DataProcessingPage::SpeedButton238Click);
    connect(SpeedBuon238, &QPushButton::clicked, this, &DataProcessingPage::SpeedBuon238Click);
}

} // namespace orb
