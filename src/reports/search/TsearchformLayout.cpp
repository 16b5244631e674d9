/*
 * Builds the controls of the search dialog in code and gives them the object names by which they
 * can be found. It only creates and places them: signals are connected by the constructor, and the
 * captions are filled in once a kind is chosen.
 */
#include "reports/search/Tsearchform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The dialog is the parent and so owns the control; the pointers kept in the members must not be
// deleted by hand.
template <typename W>
W* searchFormControl(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

void Tsearchform::buildForm()
{
    setObjectName(QStringLiteral("searchform"));
    setWindowTitle(QStringLiteral("万能查询"));
    // Replaces all the window flags, so Qt::Dialog has to be given again. The hint asks for a
    // thin, fixed-size frame on Windows.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* outer = new QVBoxLayout(this);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("资料表名："), this));
    ComboBox1 = searchFormControl<QComboBox>(this, QStringLiteral("ComboBox1"));
    ComboBox1->addItems(searchKindTexts());
    // Two empty items follow the six kinds. Picking one clears the rows but names no kind, so a
    // search then ends in the message that none is chosen.
    ComboBox1->addItems({QString(), QString()});
    kindRow->addWidget(ComboBox1, 1);
    outer->addLayout(kindRow);

    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(new QLabel(QStringLiteral("对象："), this));
    RadioButton1 = searchFormControl<QRadioButton>(this, QStringLiteral("RadioButton1"));
    RadioButton1->setText(QStringLiteral("个人资料"));
    // The two radio buttons share a parent, so Qt makes them exclusive; checking this one makes
    // personal scope the start value.
    RadioButton1->setChecked(true);
    RadioButton2 = searchFormControl<QRadioButton>(this, QStringLiteral("RadioButton2"));
    RadioButton2->setText(QStringLiteral("团队资料"));
    scopeRow->addWidget(RadioButton1);
    scopeRow->addWidget(RadioButton2);
    scopeRow->addStretch(1);
    outer->addLayout(scopeRow);

    outer->addWidget(new QLabel(QStringLiteral("条件："), this));
    auto* rowsGrid = new QGridLayout;
    rowsGrid->addWidget(new QLabel(QStringLiteral("项名"), this), 0, 0);
    rowsGrid->addWidget(new QLabel(QStringLiteral("关系"), this), 0, 1);
    rowsGrid->addWidget(new QLabel(QStringLiteral("内容"), this), 0, 2);
    // One pass makes one condition row. The names follow from i: row 0 gets ComboBox2, ComboBox7
    // and Edit1, and row 4 gets ComboBox6, ComboBox11 and Edit5. Grid row 0 holds the headings,
    // hence the 1 + i.
    for (int i = 0; i < 5; ++i) {
        captionBoxes[i] =
            searchFormControl<QComboBox>(this, QStringLiteral("ComboBox%1").arg(2 + i));
        // The longest list, that of customers, has 27 captions, so it still scrolls by one.
        captionBoxes[i]->setMaxVisibleItems(26);
        captionBoxes[i]->setMinimumWidth(120);
        relationBoxes[i] =
            searchFormControl<QComboBox>(this, QStringLiteral("ComboBox%1").arg(7 + i));
        // These texts are compared literally in SearchQuery, so they must not be translated or
        // changed here alone.
        relationBoxes[i]->addItems({QStringLiteral("="), QStringLiteral("like")});
        valueEdits[i] = searchFormControl<QLineEdit>(this, QStringLiteral("Edit%1").arg(1 + i));
        valueEdits[i]->setMinimumWidth(160);
        rowsGrid->addWidget(captionBoxes[i], 1 + i, 0);
        rowsGrid->addWidget(relationBoxes[i], 1 + i, 1);
        rowsGrid->addWidget(valueEdits[i], 1 + i, 2);
    }
    outer->addLayout(rowsGrid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = searchFormControl<QPushButton>(this, QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("查询"));
    // Lets Enter in a value field start the search.
    Button1->setDefault(true);
    buttons->addWidget(Button1);
    outer->addLayout(buttons);
}

} // namespace orb
