#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QQueue>

namespace orb {

namespace {

struct DialogTestState {
    bool on = false;
    QQueue<QString> names;
    QStringList asked;
};

DialogTestState& dialogState()
{
    static DialogTestState s;
    return s;
}

// Returns the queued answer in test mode, or nothing when the real dialog must be shown.
std::optional<QString> fromTestQueue(const QString& caption)
{
    DialogTestState& s = dialogState();
    if (!s.on)
        return std::nullopt;
    s.asked.append(caption);
    return s.names.isEmpty() ? QString() : s.names.dequeue();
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
                                 const QString& filter)
{
    if (auto answer = fromTestQueue(caption))
        return *answer;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, ownDialog);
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
    s.names.clear();
    s.asked.clear();
}

bool FileDialog::testMode()
{
    return dialogState().on;
}

void FileDialog::queueFileName(const QString& name)
{
    dialogState().names.enqueue(name);
}

QStringList FileDialog::askedCaptions()
{
    return dialogState().asked;
}

} // namespace orb
