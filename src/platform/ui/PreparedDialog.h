#pragma once

#include <QDialog>

namespace orb {

// A dialog that fills its fields once, just before it first appears (its FormShow, so that the
// first layout fits them), opens centred on the desktop and has the shared input behaviour.
class PreparedDialog : public QDialog {
    Q_OBJECT
public:
    PreparedDialog(const QString& objectName, const QString& caption, QWidget* parent);
    // `sharedInput` false: a dialog without the Enter-as-Tab and focus-colour behaviour.
    PreparedDialog(const QString& objectName, const QString& caption, bool sharedInput,
                   QWidget* parent);

    virtual void FormShow() = 0;
    void setVisible(bool visible) override;

private:
    bool shown_ = false;
};

// Opens a dialog modally with its context and mode and frees it when it closes; nothing opens
// without a connection. Returns the dialog's result.
template <typename Dialog, typename Context, typename Mode>
int openPreparedDialog(QWidget* parent, const Context& context, Mode mode)
{
    if (!context.db)
        return QDialog::Rejected;
    Dialog dialog(context, mode, parent);
    return dialog.exec();
}

} // namespace orb
