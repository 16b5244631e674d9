#include "exchange/import/Texcelcust.h"

#include "core/baseinfo/FieldInfo.h"
#include "exchange/import/ImportTexts.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/ListMoves.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

Texcelcust::Texcelcust(QWidget* parent, Database& db, ImportTag tag, ImportChoiceTarget target)
    : QDialog(parent)
    , tag_(tag)
    , target_(std::move(target))
{
    setObjectName(QStringLiteral("excelcust"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("选择导入EXCEL的数据项"));
    buildLayout();
    connect(SpeedButton1, &QToolButton::clicked, this, &Texcelcust::SpeedButton1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &Texcelcust::SpeedButton5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Texcelcust::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Texcelcust::SpeedButton3Click);
    connect(Button1, &QPushButton::clicked, this, &Texcelcust::Button1Click);
    FormShow(db);
}

void Texcelcust::buildLayout()
{
    auto* grid = new QGridLayout(this);
    auto list = [this, grid](QListWidget*& member, const char* name, const char* caption, int column) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column);
        member = named(new QListWidget(this), QLatin1String(name));
        member->setMinimumSize(150, 280);
        grid->addWidget(member, 1, column);
    };
    list(ListBox1, "ListBox1", "可选项", 0);
    auto* moves = new QVBoxLayout;
    SpeedButton1 = namedToolButton(QStringLiteral("SpeedButton1"), QStringLiteral(">>"), this);
    SpeedButton5 = namedToolButton(QStringLiteral("SpeedButton5"), QStringLiteral("<<"), this);
    moves->addStretch(1);
    moves->addWidget(SpeedButton1);
    moves->addWidget(SpeedButton5);
    moves->addStretch(1);
    grid->addLayout(moves, 1, 1);
    list(ListBox2, "ListBox2", "导入项", 2);
    list(ListBox3, "ListBox3", "文件参照项", 3);
    auto* order = new QHBoxLayout;
    SpeedButton2 = namedToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("上移"), this);
    SpeedButton3 = namedToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("下移"), this);
    order->addWidget(SpeedButton2);
    order->addWidget(SpeedButton3);
    order->addStretch(1);
    grid->addLayout(order, 2, 2);
    Button1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Button1"));
    grid->addWidget(Button1, 2, 3, Qt::AlignRight);
}

void Texcelcust::FormShow(Database& db)
{
    try {
        ListBox1->addItems(importCandidates(tag_, readUserCaptions(db)));
    } catch (const std::exception& e) {
        reportError(parentWidget(), e);
    }
    const QString file = target_.file.trimmed();
    if (file.isEmpty())
        return;
    try {
        ListBox3->addItems(referenceCaptions(file));
    } catch (const std::exception& e) {
        // The chooser stays usable without the references.
        reportError(parentWidget(), e);
    }
}

void Texcelcust::SpeedButton1Click()
{
    QListWidgetItem* picked = ListBox1->currentItem();
    if (!picked || !picked->isSelected())
        return;
    const QString caption = picked->text();
    // An ignored column may be chosen any number of times: it stays a candidate.
    if (caption != importIgnoredColumn())
        delete ListBox1->takeItem(ListBox1->row(picked));
    ListBox2->addItem(caption);
}

void Texcelcust::SpeedButton5Click()
{
    QListWidgetItem* picked = ListBox2->currentItem();
    if (!picked || !picked->isSelected())
        return;
    const QString caption = picked->text();
    delete ListBox2->takeItem(ListBox2->row(picked));
    if (ListBox1->findItems(caption, Qt::MatchExactly).isEmpty())
        ListBox1->addItem(caption);
}

void Texcelcust::SpeedButton2Click() { moveSelectedItem(ListBox2, -1); }
void Texcelcust::SpeedButton3Click() { moveSelectedItem(ListBox2, 1); }

void Texcelcust::Button1Click()
{
    QStringList chosen;
    for (int i = 0; i < ListBox2->count(); ++i)
        chosen.append(ListBox2->item(i)->text());
    const QString missing = missingRequiredCaption(tag_, chosen);
    if (!missing.isEmpty()) {
        MessageBox::information(this, missing);
        return;
    }
    if (target_.list) {
        target_.list->clear();
        target_.list->addItems(chosen);
    }
    if (target_.shown)
        target_.shown->setText(chosenDisplayText(chosen));
    close();
}

void openImportChooser(QWidget* parent, Database& db, ImportTag tag, const ImportChoiceTarget& target)
{
    auto* dialog = new Texcelcust(parent, db, tag, target);
    dialog->setModal(true);
    dialog->exec();
}

} // namespace orb
