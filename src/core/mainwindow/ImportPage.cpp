/*
 * Brings the settings module's Excel import to the front on the requested tab with its choices
 * cleared, or does nothing when that panel does not exist.
 */
#include "core/mainwindow/ImportPage.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"

#include <QTabWidget>

namespace orb {

void showExcelImport(Tmain& main, ExcelImportTab tab)
{
    MainPanel* settings = main.modulePanel(QStringLiteral("ScrollBox34"));
    if (!settings)
        return;
    main.showPanel(settings);
    main.PageControl11->setCurrentIndex(Tmain::excelImportPage);
    main.selectExcelImportTab(tab);
    main.clearExcelImportChoices();
}

} // namespace orb
