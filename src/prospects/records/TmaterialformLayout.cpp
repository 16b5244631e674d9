/*
 * Creates the controls of the raw-data editor and arranges them. A top row holds the heading and
 * the save button; below it a four-column grid carries caption and field pairs, with a few fields
 * over the full width. Two further controls are created but kept out of sight because the form's
 * logic uses them. The constructor has to run buildForm before anything touches a control, since
 * it sets the member pointers.
 */
#include "prospects/records/Tmaterialform.h"

#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/OptionalDateEdit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// A date that may be empty, its drop-down calendar named after the original's picker.
OptionalDateEdit* materialDate(OptionalDateEdit*& member, const QString& name,
                               const QString& pickerName, QWidget* parent)
{
    // Sets the form's member through the reference, so the caller gets the control both as a
    // member and as the return value for the layout.
    member = named(new OptionalDateEdit(parent), name);
    if (QCalendarWidget* calendar = member->calendarWidget())
        calendar->setObjectName(pickerName);
    return member;
}

} // namespace

void Tmaterialform::buildForm()
{
    FormBuilder b(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(14, 10, 14, 12);

    // The heading centred over the fields, 保存 at the top right.
    auto* top = new QGridLayout;
    // Heading and button share row 0. The heading spans all three columns and is centred over the
    // whole width, while the button sits at the right edge of the last column.
    top->addWidget(b.heading(Label1, "Label1", "原始资料详情"), 0, 0, 1, 3, Qt::AlignHCenter);
    top->addWidget(b.button(Button1, "Button1", "保存"), 0, 2, Qt::AlignRight);
    top->setColumnStretch(0, 1);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    page->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Both lambdas capture row by reference and place their widgets in its current value, so each
    // line of the form ends with ++row; without it the next fields would land on top of these.
    int row = 0;
    // Each pair takes two grid columns: column 0 puts its caption in 0 and its field in 1, column
    // 1 uses 2 and 3.
    auto pair = [&](int column, const char* text, QWidget* field) {
        grid->addWidget(captionLabel(QString::fromUtf8(text), this), row, column * 2,
                        Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row, column * 2 + 1);
    };
    // A field over the width of both columns.
    auto wide = [&](const char* text, QWidget* field, Qt::Alignment along = Qt::AlignVCenter) {
        grid->addWidget(captionLabel(QString::fromUtf8(text), this), row, 0,
                        Qt::AlignRight | along);
        // Starts in column 1 and spans three, so the right edge lines up with the fields of the
        // second pair.
        grid->addWidget(field, row, 1, 1, 3);
    };
    wide("客户全称：", b.edit(Edit3, "Edit3"));
    ++row;
    pair(0, "地区：", b.combo(ComboBox10, "ComboBox10", true));
    pair(1, "行业：", b.combo(ComboBox1, "ComboBox1", true));
    ++row;
    pair(0, "邮编：", b.edit(Edit8, "Edit8"));
    pair(1, "手机：", b.edit(Edit11, "Edit11"));
    ++row;
    pair(0, "网址：", b.edit(Edit5, "Edit5"));
    pair(1, "e-mail：", b.edit(Edit4, "Edit4"));
    ++row;
    wide("地址：", b.edit(Edit7, "Edit7"));
    ++row;
    pair(0, "联系人：", b.edit(Edit6, "Edit6"));
    pair(1, "职务：", b.combo(ComboBox6, "ComboBox6", true));
    ++row;
    pair(0, "电话：", b.edit(Edit1, "Edit1"));
    pair(1, "传真：", b.edit(Edit2, "Edit2"));
    ++row;
    pair(0, "收集人：", b.edit(Edit9, "Edit9"));
    // The collector is shown but cannot be typed over; fields() still reads it, so a save writes
    // back the loaded text.
    Edit9->setReadOnly(true);
    pair(1, "收集日期：",
         materialDate(Edit10, QStringLiteral("Edit10"), QStringLiteral("DateTimePicker1"), this));
    ++row;
    pair(0, "开发人：", b.combo(ComboBox7, "ComboBox7", true));
    pair(1, "开发日期：",
         materialDate(Edit12, QStringLiteral("Edit12"), QStringLiteral("DateTimePicker2"), this));
    ++row;
    pair(0, "开发状态：", b.combo(ComboBox2, "ComboBox2", true));
    pair(1, "开发结果：", b.combo(ComboBox3, "ComboBox3", true));
    ++row;
    pair(0, "生成客户：", b.combo(ComboBox4, "ComboBox4", true));
    // These two values are fixed here; the other visible choice boxes get their items from
    // loadLists when the form is shown.
    ComboBox4->addItems({QStringLiteral("已生成"), QStringLiteral("未生成")});
    ++row;
    wide("客户简介：", b.memo(Memo1, "Memo1"), Qt::AlignTop);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(90);
    // Only the field columns stretch, so extra width goes to them in equal parts and the captions
    // keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    page->addLayout(grid);

    // Not in the grid, but still live: showRecord and ComboBox10Change set the province in it and
    // fields() saves it.
    b.combo(ComboBox5, "ComboBox5", true)->hide();
    b.hidden(devpman, "devpman");
    resize(scaledWindowSize({620, 470}, this));
}

} // namespace orb
