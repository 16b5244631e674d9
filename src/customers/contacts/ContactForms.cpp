#include "customers/contacts/ContactForms.h"

#include "core/baseinfo/OptionLists.h"
#include "core/session/ListSources.h"
#include "customers/contacts/ContactRules.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace orb {

namespace {

template <typename W>
W* named(W*& member, const char* name, QWidget* parent)
{
    member = new W(parent);
    member->setObjectName(QString::fromLatin1(name));
    return member;
}

} // namespace

QLabel* FormBuilder::heading(QLabel*& member, const char* name, const char* text)
{
    named(member, name, form_)->setText(QString::fromUtf8(text));
    QFont font = member->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    member->setFont(font);
    return member;
}

QLabel* FormBuilder::caption(const char* text)
{
    return new QLabel(QString::fromUtf8(text), form_);
}

QPushButton* FormBuilder::button(QPushButton*& member, const char* name, const char* text)
{
    named(member, name, form_)->setText(QString::fromUtf8(text));
    member->setAutoDefault(false);
    return member;
}

QToolButton* FormBuilder::tool(QToolButton*& member, const char* name, const char* text)
{
    named(member, name, form_)->setText(QString::fromUtf8(text));
    return member;
}

QToolButton* FormBuilder::dialButton(QToolButton*& member, const char* name)
{
    tool(member, name, "☎");
    member->setCursor(Qt::PointingHandCursor);
    return member;
}

QLineEdit* FormBuilder::edit(QLineEdit*& member, const char* name)
{
    return named(member, name, form_);
}

QLabel* FormBuilder::field(QLabel*& member, const char* name)
{
    named(member, name, form_);
    member->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    member->setMinimumWidth(160);
    member->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return member;
}

QComboBox* FormBuilder::combo(QComboBox*& member, const char* name, bool editable)
{
    named(member, name, form_);
    member->setEditable(editable);
    if (editable)
        member->setInsertPolicy(QComboBox::NoInsert);
    member->setMinimumContentsLength(8);
    member->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return member;
}

QComboBox* FormBuilder::callLengths(QComboBox*& member, const char* name)
{
    combo(member, name, true);
    member->addItems(callLengthItems());
    member->setMinimumContentsLength(4);
    setComboText(member, QString());
    return member;
}

QPlainTextEdit* FormBuilder::memo(QPlainTextEdit*& member, const char* name)
{
    return named(member, name, form_);
}

QLabel* FormBuilder::hidden(QLabel*& member, const char* name)
{
    named(member, name, form_)->hide();
    return member;
}

void FormBuilder::entryRows(QGridLayout* grid, int& row, const EntryControls& c)
{
    grid->addWidget(caption("内容记录："), row, 0);
    grid->addWidget(combo(c.phrases, "ComboBox40", false), row++, 1, 1, 2);
    grid->addWidget(memo(c.memo, "Memo3"), row++, 0, 1, 3);

    grid->addWidget(caption("联系结果："), row, 0);
    grid->addWidget(edit(c.result, "Edit20"), row, 1);
    auto* results = new QHBoxLayout;
    results->addWidget(tool(c.append, "SpeedButton53", "<<"));
    results->addWidget(combo(c.results, "ComboBox41", false), 1);
    grid->addLayout(results, row++, 2);

    grid->addWidget(caption("通话时长："), row, 0);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(callLengths(c.callLength, "ComboBox42"));
    minutes->addWidget(caption("分钟"));
    minutes->addStretch(1);
    grid->addLayout(minutes, row++, 1);
}

QHBoxLayout* FormBuilder::buttonRow(QPushButton*& member, const char* name, const char* text)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button(member, name, text));
    return row;
}

void refreshOpener(QWidget* dialog, const std::function<void()>& refresh)
{
    if (!refresh)
        return;
    try {
        refresh();
    } catch (const std::exception& e) {
        reportError(dialog, e);
    }
}

void loadEntryLists(Database& db, const QString& rep, QComboBox* phrases, QComboBox* results)
{
    replaceComboItems(phrases, loadList(db, ListSource::contactPhrases(), rep, {}));
    replaceComboItems(results, loadOptionList(db, QStringLiteral("联系结果")));
}

} // namespace orb
