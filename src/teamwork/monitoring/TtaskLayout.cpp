/*
 * Builds the widgets of the window: a wide box on the left with four due sections, each a count, a
 * button and a grid, and a narrow box on the right with eight done counts and a details button.
 * The controls that change later are stored in the public pointers of Ttask, and the counts read
 * "0" until they are filled. The clicked signals are connected last, once those pointers are set.
 */
#include "teamwork/monitoring/Ttask.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/mainwindow/Tmain.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormBuilder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

struct TaskColumn {
    const char* field;
    const char* title;
    int width;
};

DataGrid* taskGrid(const char* name, std::initializer_list<TaskColumn> columns, QWidget* parent)
{
    auto* grid = named(new DataGrid(parent), QLatin1String(name));
    QList<GridColumn> list;
    for (const TaskColumn& c : columns) {
        GridColumn column = fixedColumn(c.field, c.title, c.width);
        // Changed before the append, because the list stores its own copy of the column.
        column.titleButton = false;
        list.append(column);
    }
    grid->setColumns(list);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Four grids share the height of one box; the minimum keeps each of them from being squeezed
    // away in a small window.
    grid->setMinimumHeight(80);
    return grid;
}

// A caption-less picture button with its hint.
QToolButton* taskPictureButton(const char* name, const char* hint, QWidget* parent)
{
    auto* button = named(new QToolButton(parent), QLatin1String(name));
    // The icon comes from the parent's style, so the parent must not be null.
    button->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowForward));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Every widget gets a parent here, so Qt deletes it with the window and the member pointers own
// nothing.
void Ttask::buildForm()
{
    // The desktop shows the program's name over the window, as over the others.
    setWindowTitle(Tmain::title());
    resize(760, 560);
    auto* root = new QVBoxLayout(this);
    root->addWidget(headingLabel(QStringLiteral("Label1"), QStringLiteral("今天我的工作任务"), this));
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);

    auto* due = named(new QGroupBox(QStringLiteral("待完成..."), this), "GroupBox1");
    auto* dueLayout = new QVBoxLayout(due);
    // The label and the button are created here and handed back through references to the member
    // pointers. The grid is passed by value, so it must exist before the call.
    auto section = [&](const char* caption, QLabel*& count, DataGrid* grid, QToolButton*& button,
                       const char* buttonName) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QString::fromUtf8(caption), due));
        count = new QLabel(QStringLiteral("0"), due);
        line->addWidget(count);
        line->addStretch(1);
        button = taskPictureButton(buttonName, "进入任务", due);
        line->addWidget(button);
        dueLayout->addLayout(line);
        dueLayout->addWidget(grid, 1);
    };
    waitOpportunityGrid = taskGrid("DBGridEh1", {{"nameshort", "客户", 120}, {"description", "商机描述", 200},
                                                 {"city", "地区", 80}}, due);
    waitCustomerGrid = taskGrid("DBGridEh2", {{"nameshort", "客户简称", 120}, {"keyman", "负责人", 100},
                                              {"city", "地区", 80}}, due);
    waitMaterialGrid = taskGrid("DBGridEh3", {{"namefull", "客户全称", 220}, {"city", "地区", 80}}, due);
    waitMywarnGrid = taskGrid("DBGridEh4", {{"tstext", "提醒类型", 80}, {"namefull", "客户全称", 160},
                                            {"warntext", "", 160}}, due);
    section("等待回访商机：", waitOpportunityCount, waitOpportunityGrid, opportunitiesButton,
            "Image1");
    section("等待回访客户：", waitCustomerCount, waitCustomerGrid, customersButton, "Image2");
    section("等待开发原始资料：", waitMaterialCount, waitMaterialGrid, materialButton, "Image3");
    section("等待处理提醒：", waitMywarnCount, waitMywarnGrid, remindersButton, "Image4");
    // Stretch 3 against 1 gives the due lists about three quarters of the width.
    columns->addWidget(due, 3);

    auto* done = named(new QGroupBox(QStringLiteral("已完成"), this), "GroupBox2");
    auto* doneLayout = new QGridLayout(done);
    // The position of a caption is also the index of its label in doneCounts and the number in its
    // object name: 创建订单 is 0, 联系记录 is 7. Reordering the captions alone would put counts beside the
    // wrong text.
    const char* captions[doneCount] = {"创建订单：", "创建商机：", "创建客户：", "开发线索：",
                                       "收集原始资料：", "创建资源库：", "联系客户：", "联系记录："};
    for (int i = 0; i < doneCount; ++i) {
        doneLayout->addWidget(new QLabel(QString::fromUtf8(captions[i]), done), i, 0);
        doneCounts[i] = new QLabel(QStringLiteral("0"), done);
        doneCounts[i]->setObjectName(QStringLiteral("doneCount%1").arg(i));
        doneLayout->addWidget(doneCounts[i], i, 1);
    }
    detailsButton = taskPictureButton("Image5", "详情", done);
    doneLayout->addWidget(detailsButton, doneCount, 1);
    // The counts take rows 0 to 7 and the button row 8; the empty row 9 takes the spare height and
    // keeps them at the top.
    doneLayout->setRowStretch(doneCount + 1, 1);
    columns->addWidget(done, 1);

    connect(opportunitiesButton, &QToolButton::clicked, this, &Ttask::opportunitiesClick);
    connect(customersButton, &QToolButton::clicked, this, &Ttask::customersClick);
    connect(materialButton, &QToolButton::clicked, this, &Ttask::materialClick);
    connect(remindersButton, &QToolButton::clicked, this, &Ttask::remindersClick);
    connect(detailsButton, &QToolButton::clicked, this, &Ttask::detailsClick);
}

} // namespace orb
