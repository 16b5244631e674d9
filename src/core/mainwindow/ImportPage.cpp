#include "core/mainwindow/ImportPage.h"

#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace orb {

namespace {

// Selects the page of a tab control whose caption is `caption`, blanks around it aside.
void selectPageByCaption(QTabWidget* pages, const QString& caption)
{
    for (int i = 0; pages && i < pages->count(); ++i) {
        if (pages->tabText(i).trimmed() == caption.trimmed()) {
            pages->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

void showExcelImport(Tmain& main, const QString& importPage)
{
    MainPanel* settings = main.modulePanel(QStringLiteral("ScrollBox34"));
    if (!settings)
        return;
    main.showPanel(settings);
    selectPageByCaption(settings->findChild<QTabWidget*>(QStringLiteral("PageControl11")),
                        QStringLiteral("EXCEL导入数据"));
    selectPageByCaption(settings->findChild<QTabWidget*>(QStringLiteral("PageControl2")),
                        importPage);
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
