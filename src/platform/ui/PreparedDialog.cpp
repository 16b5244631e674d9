/*
 * Runs a dialog's one-time preparation from inside setVisible, the call that show(), open() and
 * exec() all pass through.
 */
#include "platform/ui/PreparedDialog.h"

#include "platform/ui/InputBehaviour.h"
#include "platform/ui/WindowPlacement.h"

namespace orb {

PreparedDialog::PreparedDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : PreparedDialog(objectName, caption, true, parent)
{
}

PreparedDialog::PreparedDialog(const QString& objectName, const QString& caption,
                               bool sharedInput, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    if (sharedInput)
        InputBehaviour::attach(this);
}

void PreparedDialog::setVisible(bool visible)
{
    if (visible && !shown_) {
        // Set before FormShow runs, so a setVisible(true) reached from within it does not prepare
        // the dialog a second time.
        shown_ = true;
        FormShow();
        centreOnDesktop(this);
    }
    QDialog::setVisible(visible);
}

} // namespace orb
