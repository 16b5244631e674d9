#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace orb {

// The window caption as progress text while a long step runs ("…----正在查找数据......"); the
// caption the window had comes back on every way out, an exception included.
class BusyCaption {
public:
    BusyCaption(QWidget* window, const QString& busy)
        : window_(window)
        , saved_(window->windowTitle())
    {
        window->setWindowTitle(busy);
    }
    ~BusyCaption()
    {
        if (window_)
            window_->setWindowTitle(saved_);
    }
    BusyCaption(const BusyCaption&) = delete;
    BusyCaption& operator=(const BusyCaption&) = delete;

private:
    QPointer<QWidget> window_;
    QString saved_;
};

} // namespace orb
