#include "reports/designer/ReportDesignPage.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Session.h"
#include "platform/report/ReportDesigner.h"
#include "platform/ui/ErrorReport.h"

#include <QGroupBox>
#include <QRadioButton>

namespace orb {

ReportDesignPage::ReportDesignPage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    buildLayout();
}

ReportDesignPage::~ReportDesignPage() = default;

bool ReportDesignPage::allowed() const
{
    return context_.database() && context_.session().hasRight(QStringLiteral("e2"));
}

void ReportDesignPage::open()
{
    if (!allowed())
        return;
    show();
    raise();
}

void ReportDesignPage::panelOpened()
{
    hide();
}

QRadioButton* ReportDesignPage::button(DesignChoice choice) const
{
    for (QRadioButton* b : GroupBox68->findChildren<QRadioButton*>())
        if (b->property("designChoice").toInt() == int(choice))
            return b;
    return nullptr;
}

std::optional<DesignChoice> ReportDesignPage::checkedChoice() const
{
    for (DesignChoice choice : ReportDesignSources::choices())
        if (QRadioButton* b = button(choice); b && b->isChecked())
            return choice;
    return std::nullopt;
}

void ReportDesignPage::SpeedButton64Click()
{
    const std::optional<DesignChoice> choice = checkedChoice();
    if (!choice || !allowed())
        return;
    try {
        Database& db = *context_.database();
        ReportDesignSources sources(db, context_.session());
        // Only the columns now: the rows are read when the designer previews.
        ReportDesigner designer(TDataModule2::templatePath(ReportDesignSources::templateName(*choice)),
                                ReportDesignSources::caption(*choice), sources.links(*choice),
                                [&db, &session = context_.session(), c = *choice] {
                                    return ReportDesignSources(db, session).rows(c);
                                },
                                window());
        if (showDesigner)
            showDesigner(designer);
        else
            designer.exec();
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

ReportDesignPage& installReportDesignPage(Tmain& main, AppContext& context)
{
    auto* page = new ReportDesignPage(context, main.moduleHost(QStringLiteral("ScrollBox47")));
    main.mountModule(QStringLiteral("ScrollBox47"), page);
    page->hide();
    main.connectEntry(QStringLiteral("SpeedButton204"), page, [page] { page->open(); });
    main.navigator().hooks(QStringLiteral("ScrollBox47"))
        .addOpened<ReportDesignPage>(page, [](ReportDesignPage& p) { p.panelOpened(); });
    return *page;
}

} // namespace orb
