/*
 * Shows the rep's own scripts of one category and theme and deletes them one at a time. Showing
 * the form calls reload(), which opens the one Dataset that feeds both the grid and the content
 * field. 确定 removes the current row through ScriptService and reloads, ready for the next one. 关闭
 * runs the callback given by the opener and then ends the dialog.
 */
#include "teamwork/scripts/Tdeleteword.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/scripts/ScriptService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

Tdeleteword::Tdeleteword(AppContext& context, const ScriptNode& node,
                         std::function<void()> closed, QWidget* parent)
    : PreparedDialog(QStringLiteral("Tdeleteword"), QStringLiteral("删除"), parent)
    , context_(context)
    , node_(node)
    , closed_(std::move(closed))
{
    setModal(true);
    // Created even when there is no database; reload() and Button1Click() test for one before they
    // use the rows.
    scripts = new Dataset(context.database(), QStringLiteral("deletewords"), this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("你确实要删除这条销售话术记录吗？"), this));
    deletewordform = named(new DataGrid(this), QStringLiteral("deletewordform"));
    deletewordform->setColumns({fixedColumn("sort", "分类", 90), fixedColumn("title", "主题", 120),
                                fixedColumn("source", "来源", 90)});
    root->addWidget(deletewordform, 1);
    root->addWidget(new QLabel(QStringLiteral("内容"), this));
    makeNamed(DBMemo1, QStringLiteral("DBMemo1"), this);
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(120);
    root->addWidget(DBMemo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = clickOnlyButton(QStringLiteral("Button1"), QStringLiteral("确定"), this);
    Button2 = clickOnlyButton(QStringLiteral("Button2"), QStringLiteral("关闭"), this);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);
    resize(420, 380);
    connect(Button1, &QPushButton::clicked, this, &Tdeleteword::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tdeleteword::Button2Click);
    // Keeps the content field on the row selected in the grid. reload() also calls the slot
    // itself, so a fresh list does not depend on this signal.
    connect(scripts, &Dataset::currentRowChanged, this, &Tdeleteword::showCurrentContent);
}

void Tdeleteword::FormShow() { reload(); }

void Tdeleteword::reload()
{
    // A category node has no theme and leaves the list empty. The test also guards the dereference
    // of node_.theme below.
    if (!context_.database() || !node_.theme)
        return;
    try {
        const BoundSql sql = ScriptService::ownScriptsOf(node_.category, *node_.theme,
                                                         context_.session().currentRep());
        scripts->close();
        // Shown before the read: a list whose read fails is read again by 确定.
        deletewordform->setDataModel(scripts);
        scripts->open(sql.sql, sql.params);
        showCurrentContent();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tdeleteword::showCurrentContent()
{
    // After a failed read the dataset is not open, and an empty list has no current row; the field
    // is then cleared so that it does not keep the text of a deleted script.
    DBMemo1->setPlainText(scripts->isOpen() && scripts->currentRow() >= 0
                              ? scripts->field(QStringLiteral("content")).toString().trimmed()
                              : QString());
}

void Tdeleteword::Button1Click()
{
    Database* db = context_.database();
    // Nothing is deleted without an open list and a current row, for example once the last script
    // is gone.
    if (!db || scripts->currentRow() < 0 || !scripts->isOpen())
        return;
    try {
        // The return value is not used: whether the row was deleted here or had already gone, the
        // reload shows what is left.
        ScriptService(*db).remove(scripts->field(QStringLiteral("wordsID")).toLongLong(),
                                  context_.session().currentRep());
        reload();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tdeleteword::Button2Click()
{
    // An empty std::function throws when called, so a dialog opened without a callback needs this
    // test. The callback runs before accept(), while the dialog still exists.
    if (closed_)
        closed_();
    accept();
}

void openTdeleteword(QWidget* parent, AppContext& context, const ScriptNode& node,
                     std::function<void()> closed)
{
    // exec() returns only when the dialog has closed, so the dialog can live on the stack, and the
    // context it refers to has to last just as long as this call.
    Tdeleteword dialog(context, node, std::move(closed), parent);
    dialog.exec();
}

} // namespace orb
