#include "platform/ui/FileDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStyle>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QLayout>
#include <QQueue>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace orb {

namespace {

struct QueuedAnswer {
    QString name;
    QString selectedFilter;
};

struct DialogTestState {
    bool on = false;
    QQueue<QueuedAnswer> answers;
    QStringList asked;
};

DialogTestState& dialogState()
{
    static DialogTestState s;
    return s;
}

// Returns the queued answer in test mode, or nothing when the real dialog must be shown.
std::optional<QueuedAnswer> answerFromTestQueue(const QString& caption)
{
    DialogTestState& s = dialogState();
    if (!s.on)
        return std::nullopt;
    s.asked.append(caption);
    return s.answers.isEmpty() ? QueuedAnswer() : s.answers.dequeue();
}

std::optional<QString> fromTestQueue(const QString& caption)
{
    if (auto answer = answerFromTestQueue(caption))
        return answer->name;
    return std::nullopt;
}

// Qt's own dialog, not the desktop's: that one speaks the system's language, this one the
// program's.
constexpr QFileDialog::Options ownDialog = QFileDialog::DontUseNativeDialog;

// The list's columns of the file dialog.
enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Qt's file list writes sizes and dates in the system's language; the program's are Chinese.
class ProgramLocaleFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole
            || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
    }
};

using ColumnWidths = std::array<int, 4>;

// Widens the dialog by what its list lacks to show every column whole at `widths`, with its
// frame and a scroll bar, within the screen. Columns the user hid take no room.
void widenForColumns(QFileDialog& dialog, const QTreeView& list, const ColumnWidths& widths)
{
    dialog.layout()->activate();
    int needed = 2 * list.frameWidth()
        + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    for (int column = 0; column < int(widths.size()); ++column) {
        if (!list.header()->isSectionHidden(column))
            needed += widths[std::size_t(column)];
    }
    int width = dialog.width() + std::max(0, needed - list.width());
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}

// Keeps the list's columns wide enough for what they show and the dialog wide enough to show
// them whole, while it keeps the size it was given (a size the user chose stays). The list has
// its width only once the dialog shows: the dialog widens then, before it is centred, and again
// after each folder it reads, whose texts ("Excel 2007 电子表格") may need more.
class ColumnFit : public QObject {
public:
    ColumnFit(QFileDialog& dialog, QTreeView& list, const ColumnWidths& widths)
        : QObject(&dialog)
        , dialog_(dialog)
        , list_(list)
        , widths_(widths)
    {
        dialog.installEventFilter(this);
        if (auto* files = dialog.findChild<QFileSystemModel*>())
            connect(files, &QFileSystemModel::directoryLoaded, this, &ColumnFit::folderRead);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show && !event->spontaneous())
            widen();
        return false;
    }

private:
    void folderRead()
    {
        const QAbstractItemView& view = list_;
        for (const Column column : {SizeColumn, TypeColumn, DateColumn}) {
            const int needed = std::max(view.sizeHintForColumn(column),
                                        list_.header()->sectionSizeHint(column));
            if (widths_[column] < needed) {
                widths_[column] = needed;
                list_.header()->resizeSection(column, needed);
            }
        }
        if (dialog_.isVisible())
            widen();
    }

    void widen()
    {
        if (given_.isValid() && dialog_.size() != given_)
            return;
        widenForColumns(dialog_, list_, widths_);
        given_ = dialog_.size();
    }

    QFileDialog& dialog_;
    QTreeView& list_;
    // Kept apart from the sections' sizes: the last section stretches over whatever room is left.
    ColumnWidths widths_;
    QSize given_; // the size the dialog was last widened to
};

// Widths that hold the longest size, type and date the list can show, and the titles; the name
// keeps the width Qt gives it.
void fitColumns(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    const QLocale locale;
    const QFontMetrics text(list->font());
    const QFontMetrics title(list->header()->font());
    const int margin = 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list)
        + 24; // cell margins and the sort arrow of the title
    const std::pair<Column, QString> longest[] = {
        {SizeColumn, locale.formattedDataSize(qint64(1023) * 1024 * 1024 * 1024 + 999)},
        {TypeColumn, QCoreApplication::translate("QAbstractFileIconProvider", "%1 File")
                         .arg(QStringLiteral("xlsx"))},
        {DateColumn, locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)),
                                     QLocale::ShortFormat)}};
    ColumnWidths widths{};
    widths[NameColumn] = list->header()->sectionSize(NameColumn);
    for (const auto& [column, sample] : longest) {
        const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
        widths[column] =
            std::max(text.horizontalAdvance(sample), title.horizontalAdvance(heading)) + margin;
        list->header()->resizeSection(column, widths[column]);
    }
    new ColumnFit(dialog, *list, widths);
}

// The program's file dialog: Qt's own, with sizes and dates in Chinese and room for them.
QString runDialog(QFileDialog& dialog, QString* selectedFilter = nullptr)
{
    dialog.setOptions(dialog.options() | ownDialog);
    dialog.setLocale(QLocale());
    dialog.setProxyModel(new ProgramLocaleFiles(&dialog));
    fitColumns(dialog);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString FileDialog::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    if (auto answer = fromTestQueue(caption))
        return *answer;
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog);
}

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter)
{
    if (auto answer = answerFromTestQueue(caption)) {
        if (selectedFilter)
            *selectedFilter = answer->selectedFilter.isEmpty()
                                  ? filter.split(QStringLiteral(";;")).first()
                                  : answer->selectedFilter;
        return answer->name;
    }
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return runDialog(dialog, selectedFilter);
}

QString FileDialog::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    if (auto answer = fromTestQueue(caption))
        return *answer;
    QFileDialog dialog(parent, caption, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runDialog(dialog);
}

void FileDialog::setTestMode(bool on)
{
    DialogTestState& s = dialogState();
    s.on = on;
    s.answers.clear();
    s.asked.clear();
}

bool FileDialog::testMode()
{
    return dialogState().on;
}

void FileDialog::queueFileName(const QString& name, const QString& selectedFilter)
{
    dialogState().answers.enqueue({name, selectedFilter});
}

QStringList FileDialog::askedCaptions()
{
    return dialogState().asked;
}

} // namespace orb
