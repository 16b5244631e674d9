#include "core/mainwindow/ImportPage.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace orb {

namespace {

// The page of 我的设置 that the settings module fills with the Excel import.
constexpr int excelImportPage = 4;

} // namespace

void showExcelImport(Tmain& main, ExcelImportTab tab)
{
    MainPanel* settings = main.modulePanel(QStringLiteral("ScrollBox34"));
    if (!settings)
        return;
    main.showPanel(settings);
    main.PageControl11->setCurrentIndex(excelImportPage);
    main.selectExcelImportTab(tab);
    for (const char* name : {"ListBox1", "ListBox2"}) {
        if (auto* chosen = settings->findChild<QListWidget*>(QLatin1String(name)))
            chosen->clear();
    }
    for (const char* name : {"Edit176", "Edit178"}) {
        if (auto* shown = settings->findChild<QLineEdit*>(QLatin1String(name)))
            shown->clear();
    }
}

} // namespace orb
