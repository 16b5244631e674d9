#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QQueue>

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

} // namespace

QString FileDialog::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    if (auto answer = fromTestQueue(caption))
        return *answer;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, nullptr, ownDialog);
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
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, ownDialog);
}

QString FileDialog::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    if (auto answer = fromTestQueue(caption))
        return *answer;
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             QFileDialog::ShowDirsOnly | ownDialog);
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
