/*
 * Builds a modal dialog that pairs a tree of scripts with a read-only text box, and registers the
 * opener that runs it. FormShow fills the tree from the database, and a click on a node then reads
 * that node's text by its category and theme. Both queries use the same own-or-shared filter and
 * the session's current rep. The database may be absent, so it is checked at each step, and
 * exceptions from the reads end in reportError.
 */
#include "teamwork/scripts/Tsaleswords.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/scripts/ScriptService.h"
#include "teamwork/scripts/ScriptTreeWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orb {

Tsaleswords::Tsaleswords(AppContext& context, QWidget* parent)
    : PreparedDialog(QStringLiteral("Tsaleswords"), QStringLiteral("Tessaly电话销售系统 ZELVO!"),
                     parent)
    , context_(context)
{
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->addWidget(headingLabel(QStringLiteral("Label1"), QStringLiteral("  查看销售话术  "), this),
                    0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("话术主题："), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("话术内容："), this), 0, 1);
    // makeNamed also sets the member pointer, which is null until then, so the calls below that
    // use TreeView1 and Memo12 must stay after these two.
    grid->addWidget(makeNamed(TreeView1, QStringLiteral("TreeView1"), this), 1, 0);
    grid->addWidget(makeNamed(Memo12, QStringLiteral("Memo12"), this), 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    root->addLayout(grid, 1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo12->setReadOnly(true);
    resize(640, 440);
    expandSelectedScriptNodes(TreeView1);
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { TreeView1Click(node); });
}

void Tsaleswords::FormShow()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        fillScriptTreeWidget(TreeView1,
                             SalesScriptTree::build(*db, ScriptTreeMember::OwnOrShared,
                                                    context_.session().currentRep()),
                             true);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tsaleswords::TreeView1Click(QTreeWidgetItem* node)
{
    Database* db = context_.database();
    // A node without a script gives no value here, and the box then keeps the text it showed
    // before.
    const std::optional<ScriptNode> chosen = scriptNodeOf(node);
    if (!db || !chosen)
        return;
    try {
        // The text is read anew at each click; if the read throws, setPlainText is not reached and
        // the old text stays.
        Memo12->setPlainText(ScriptService(*db).content(ScriptTreeMember::OwnOrShared,
                                                        context_.session().currentRep(),
                                                        chosen->category, chosen->theme));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void registerTsaleswords(Navigator& navigator, AppContext& context)
{
    // The opener keeps a reference to the context, which must therefore outlive it. The dialog
    // lives on the stack and is destroyed once exec returns.
    navigator.setDialogOpener(QStringLiteral("Tsaleswords"), [&context](QWidget* owner, int) {
        if (!context.database())
            return;
        Tsaleswords dialog(context, owner);
        dialog.exec();
    });
}

} // namespace orb
