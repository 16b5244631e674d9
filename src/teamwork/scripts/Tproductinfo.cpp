/*
 * Lets the rep pick a sales document by type and title and shows it in an embedded browser.
 * FormShow() fills both lists, a chosen type refills the titles through fillTitles(), and a chosen
 * title is resolved to its root, which openSalesDocument() loads. Titles and roots are looked up
 * for the current rep. The dialog is reached by its name through the Navigator.
 */
#include "teamwork/scripts/Tproductinfo.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/session/Session.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/scripts/SalesDocOpening.h"
#include "teamwork/scripts/SalesDocService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

Tproductinfo::Tproductinfo(AppContext& context, QWidget* parent)
    : PreparedDialog(QStringLiteral("Tproductinfo"), QStringLiteral("Tessaly电话销售系统 ZELVO!"),
                     parent)
    , context_(context)
{
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->addWidget(headingLabel(QStringLiteral("Label1"), QStringLiteral("查看销售信息"), this), 0,
                    Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    // Choosers only: every entry is a type or title that exists.
    ComboBox1 = namedComboBox(QStringLiteral("ComboBox1"), this, false);
    ComboBox1->setMinimumWidth(140);
    row->addWidget(ComboBox1);
    row->addWidget(new QLabel(QStringLiteral("选择标题："), this));
    ComboBox47 = namedComboBox(QStringLiteral("ComboBox47"), this, false);
    ComboBox47->setMinimumWidth(280);
    row->addWidget(ComboBox47, 1);
    SpeedButton52 = namedToolButton(QStringLiteral("SpeedButton52"), QStringLiteral("关闭"), this);
    row->addWidget(SpeedButton52);
    root->addLayout(row);
    WebBrowser1 = named(BrowserPane::create(this, BrowserPane::Pages::Outside), QStringLiteral("WebBrowser1"));
    root->addWidget(WebBrowser1, 1);
    resize(760, 560);
    onUserChange(ComboBox1, this, &Tproductinfo::ComboBox1Change);
    onUserChange(ComboBox47, this, &Tproductinfo::ComboBox47Change);
    connect(SpeedButton52, &QToolButton::clicked, this, &QDialog::reject);
}

void Tproductinfo::FormShow()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // Holds back the type list's change signals until the end of the try block, so filling it
        // does not count as a choice and load the titles a second time.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->clear();
        // The empty entry lists the titles of every type again.
        ComboBox1->addItem(QString());
        ComboBox1->addItems(SalesDocService(*db).types());
        // A combo box selects the first entry added to it when it was empty; -1 takes that back,
        // so the list opens with nothing chosen.
        ComboBox1->setCurrentIndex(-1);
        fillTitles(QString());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tproductinfo::fillTitles(const QString& type)
{
    // The titles are read before the list is touched, so a failing query leaves the old entries in
    // place. The database is dereferenced untested: both callers have to check it first.
    const QStringList titles =
        SalesDocService(*context_.database()).titles(type, context_.session().currentRep());
    const QSignalBlocker quiet(ComboBox47);
    ComboBox47->clear();
    ComboBox47->addItems(titles);
    ComboBox47->setCurrentIndex(-1);
}

void Tproductinfo::ComboBox1Change()
{
    if (!context_.database())
        return;
    try {
        // The empty entry passes an empty type, the same call FormShow() makes to list the titles
        // of every type.
        fillTitles(ComboBox1->currentText().trimmed());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tproductinfo::ComboBox47Change()
{
    Database* db = context_.database();
    const QString title = ComboBox47->currentText().trimmed();
    // With no title chosen, as after a refill, the browser keeps the page it shows.
    if (!db || title.isEmpty())
        return;
    try {
        const std::optional<QString> root =
            SalesDocService(*db).rootOf(title, context_.session().currentRep());
        // A title without a root for this rep opens nothing and gives no message.
        if (root)
            openSalesDocument(*root, WebBrowser1);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void registerTproductinfo(Navigator& navigator, AppContext& context)
{
    // The opener is kept by the navigator and holds the context by reference, so the context must
    // outlive it. The dialog is built anew for each call and not at all without a database; the
    // int argument is unused.
    navigator.setDialogOpener(QStringLiteral("Tproductinfo"), [&context](QWidget* owner, int) {
        if (!context.database())
            return;
        Tproductinfo dialog(context, owner);
        dialog.exec();
    });
}

} // namespace orb
