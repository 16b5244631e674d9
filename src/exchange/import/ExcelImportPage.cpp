#include "exchange/import/ExcelImportPage.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Rights.h"
#include "exchange/import/ImportProgress.h"
#include "exchange/import/RawDataImport.h"
#include "exchange/import/Texcelcust.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

constexpr int importPageIndex = 4;
const QString importRight = QStringLiteral("aa13");
const QString tidyRight = QStringLiteral("aa14");

} // namespace

ExcelImportPage::ExcelImportPage(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("ExcelImportPage"));
    buildLayout();
    connect(SpeedButton36, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton36Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton5Click);
    connect(SpeedButton254, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton254Click);
    connect(SpeedButton255, &QToolButton::clicked, this, &ExcelImportPage::SpeedButton255Click);
}

QStringList ExcelImportPage::chosenList() const
{
    QStringList out;
    for (int i = 0; i < ListBox2->count(); ++i)
        out.append(ListBox2->item(i)->text());
    return out;
}

void ExcelImportPage::SpeedButton36Click()
{
    const QString file = FileDialog::openFileName(&main_, QStringLiteral("打开"));
    if (!file.isEmpty())
        Edit141->setText(file);
}

void ExcelImportPage::SpeedButton5Click()
{
    RadioButton35->setChecked(true);
    Database* db = context_.database();
    if (!db)
        return;
    openImportChooser(&main_, *db, ImportTag::RawData, {Edit141->text(), ListBox2, Edit178});
}

void ExcelImportPage::SpeedButton254Click()
{
    Database* db = context_.database();
    if (!db || !context_.session().hasRight(importRight))
        return;
    try {
        const RawDataImportRequest request{
            Edit141->text(),
            RadioButton35->isChecked() ? ImportLayout::Chosen : ImportLayout::Template,
            chosenList(), RadioButton51->isChecked()};
        RawDataImport import(*db, context_.session());
        {
            ImportProgress progress(&main_, Panel67, ProgressBar2);
            import.run(request, [&progress](int row, int rows) { progress.show(row, rows); });
        }
        MessageBox::information(&main_, RawDataImport::doneMessage());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ExcelImportPage::SpeedButton255Click()
{
    Database* db = context_.database();
    if (!db || !context_.session().hasRight(tidyRight))
        return;
    try {
        RawDataService rawData(*db);
        const QString rep = context_.session().currentRep();
        const int repeated = rawData.countRepeatedNames(rep);
        if (repeated > 0) {
            if (!MessageBox::askYesNo(&main_, QStringLiteral("将删除你的原始资料中客户全称重复的 %1 条记录"
                                                             "（每个名称保留最早的一条），确定吗？")
                                                  .arg(repeated)))
                return;
            rawData.removeRepeatedNames(rep);
        }
        MessageBox::information(&main_, QStringLiteral("数据整理完毕。"));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

ExcelImportPage* installExcelImportPage(Tmain& main, AppContext& context)
{
    QWidget* holder = main.settingsPage(importPageIndex);
    auto* page = new ExcelImportPage(main, context, holder);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    addRightBindings({{importRight, QStringLiteral("SpeedButton254"), Governs::Enabled},
                      {tidyRight, QStringLiteral("SpeedButton255"), Governs::ShownHidden},
                      {tidyRight, QStringLiteral("Label_SpeedButton255"), Governs::ShownHidden}});
    return page;
}

} // namespace orb
