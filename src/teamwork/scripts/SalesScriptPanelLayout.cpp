// Building the script panel's controls; the handlers are in SalesScriptPanel.cpp.
#include "teamwork/scripts/SalesScriptPanel.h"

#include "platform/BrowserPane.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/SearchRows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orb {

// Creates each control of the panel and lays it out, connecting no signals. The member pointers
// are null until this has run, so nothing may use a control earlier.
void SalesScriptPanel::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_saleswords"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addWidget(makeBarButton(SpeedButton86, "SpeedButton86", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton70, "SpeedButton70", "删除", bar));
    buttons->addWidget(makeBarButton(SpeedButton88, "SpeedButton88", "保存", bar));
    buttons->addStretch(1);
    buttons->addWidget(makeBarButton(SpeedButton90, "SpeedButton90", "关闭", bar));
    root->addWidget(bar);

    PageControl9 = named(new QTabWidget(this), QStringLiteral("PageControl9"));
    styleConsoleTabs(PageControl9);
    // The position of a tab is its Page value: list 0, editor 1, online 2. A tab added in front of
    // another shifts the later ones, so the enum has to change with this order.
    PageControl9->addTab(buildListPage(), QStringLiteral("   话术主题列表    "));
    PageControl9->addTab(buildEditorPage(), QStringLiteral("  话术信息  "));
    WebBrowser5 = named(BrowserPane::create(), QStringLiteral("WebBrowser5"));
    PageControl9->addTab(WebBrowser5, QStringLiteral("在线话术"));
    root->addWidget(PageControl9, 1);
}

QWidget* SalesScriptPanel::buildListPage()
{
    // Made without a parent: addTab() in buildForm() hands the page to the tab widget, which owns
    // it from then on.
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 4, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, page);
    makeNamed(TreeView1, QStringLiteral("TreeView1"), split);
    TreeView1->setHeaderHidden(true);
    // Node texts must stay as filled in, because scriptNodeOf() reads them back as the category
    // and theme to query.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    makeNamed(Memo2, QStringLiteral("Memo2"), split);
    Memo2->setReadOnly(true);
    split->addWidget(TreeView1);
    split->addWidget(Memo2);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    row->addWidget(split, 1);

    auto* box = new QGroupBox(QStringLiteral("搜索"), page);
    box->setObjectName(QStringLiteral("GroupBox_saleswords"));
    SearchRows rows(box);
    rows.edit("标题：", Edit34, "Edit34");
    rows.list("类  型：", ComboBox62, "ComboBox62");
    // The order is the reverse of ComboBox171 in the editor, so a right has to be carried between
    // the two by its text, not its index.
    rows.list("使用权限：", ComboBox184, "ComboBox184",
              {QStringLiteral("自用"), QStringLiteral("共享")});
    rows.captionedList(Label637, "Label637", "用户：", ComboBox198, "ComboBox198");
    box->setFixedWidth(240);
    auto* side = new QVBoxLayout;
    side->addWidget(box);
    side->addStretch(1);
    row->addLayout(side);
    return page;
}

QWidget* SalesScriptPanel::buildEditorPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    ComboBox65 = namedComboBox(QStringLiteral("ComboBox65"), page);
    form->addRow(QStringLiteral("场景分类："), ComboBox65);
    Edit35 = namedLineEdit(QStringLiteral("Edit35"), page);
    form->addRow(QStringLiteral("话术主题："), Edit35);
    ComboBox69 = namedComboBox(QStringLiteral("ComboBox69"), page);
    form->addRow(QStringLiteral("来  源："), ComboBox69);
    ComboBox171 = namedComboBox(QStringLiteral("ComboBox171"), page);
    // 共享 must equal SalesScriptTree::shared() exactly, since the trees compare powertype with =. A
    // script stored under another spelling would drop out of the other reps' personal view.
    ComboBox171->addItems({QStringLiteral("共享"), QStringLiteral("自用")});
    form->addRow(QStringLiteral("使用权限："), ComboBox171);
    makeNamed(Memo12, QStringLiteral("Memo12"), page);
    form->addRow(QStringLiteral("话术内容："), Memo12);
    // Holds the wordsID as text without being a form row; "0" matches the default id of
    // SalesScript.
    Label301 = hiddenLabel(QStringLiteral("Label301"), QStringLiteral("0"), page);
    // The casts give the braced list one element type, as it mixes combo boxes and a line edit.
    // Memo12 is left out, so the content field is not held to this width.
    for (QWidget* field : {static_cast<QWidget*>(ComboBox65), static_cast<QWidget*>(Edit35),
                           static_cast<QWidget*>(ComboBox69), static_cast<QWidget*>(ComboBox171)})
        field->setMaximumWidth(360);
    return page;
}

} // namespace orb
