/*
 * Places the curve page and the phrase page into the main window's settings pages and connects
 * them to its events. Selecting a page loads its list, so nothing is read from the database during
 * installation. settingsPageDatabase serves the pages whenever they need the database, and binds
 * their dataset to it on the way.
 */
#include "exchange/settings/SettingsPages.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "exchange/settings/CurvePage.h"
#include "exchange/settings/PhrasePage.h"
#include "platform/UserRefusal.h"
#include "platform/db/Dataset.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orb {

namespace {

constexpr int curvePageIndex = 1;
constexpr int phrasePageIndex = 2;

void fillSettingsPage(QWidget* holder, QWidget* page)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

} // namespace

// Call this at each use instead of keeping the result, because the connection can be missing or a
// different one later. The dataset is rebound only when its database differs.
Database& settingsPageDatabase(AppContext& context, Dataset& list)
{
    Database* db = context.database();
    if (!db)
        throw UserRefusal(QStringLiteral("没有连接数据库。"));
    if (list.database() != db)
        list.setDatabase(db);
    return *db;
}

void installCurveAndPhrasePages(Tmain& main, AppContext& context)
{
    QWidget* curveHolder = main.settingsPage(curvePageIndex);
    auto* curves = new CurvePage(context, curveHolder);
    fillSettingsPage(curveHolder, curves);
    QWidget* phraseHolder = main.settingsPage(phrasePageIndex);
    auto* phrases = new PhrasePage(context, phraseHolder);
    fillSettingsPage(phraseHolder, phrases);

    QObject::connect(&main, &Tmain::settingsPageSelected, curves, [curves, phrases](int index) {
        if (index == curvePageIndex)
            curves->load();
        else if (index == phrasePageIndex)
            phrases->load();
    });
    ModuleHooks& hooks = main.navigator().hooks(QStringLiteral("ScrollBox34"));
    // The hook may already hold a handler, so that one is kept and run first. The QPointer becomes
    // null if the page is destroyed earlier, and closing then skips it.
    hooks.closed = [before = hooks.closed, phrases = QPointer<PhrasePage>(phrases)] {
        if (before)
            before();
        if (phrases)
            phrases->closeList();
    };
}

} // namespace orb
