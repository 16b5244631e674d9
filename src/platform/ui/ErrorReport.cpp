#include "platform/ui/ErrorReport.h"

#include "platform/UserRefusal.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QWidget>

#include <typeinfo>

namespace orb {

QString unexpectedFailureMessage()
{
    return QStringLiteral("操作没有完成：程序遇到了意外的错误。");
}

void reportError(QWidget* window, const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error)) {
        MessageBox::error(window, db->message());
        return;
    }
    if (const auto* refusal = dynamic_cast<const UserRefusal*>(&error)) {
        if (refusal->tone() == UserRefusal::Tone::Information)
            MessageBox::information(window, refusal->message());
        else
            MessageBox::warning(window, refusal->message());
        return;
    }
    qWarning("unexpected failure (%s): %s", typeid(error).name(), error.what());
    MessageBox::error(window, unexpectedFailureMessage());
}

void installDatasetErrorSink()
{
    Dataset::setErrorSink([](const DbError& error) {
        MessageBox::error(QApplication::activeWindow(), error.message());
    });
}

} // namespace orb
