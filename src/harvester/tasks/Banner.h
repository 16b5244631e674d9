#pragma once

#include <QLabel>
#include <QPixmap>
#include <QSize>

namespace orb {

// The picture across the top of Fernhook's main window, drawn at the size it is shown in.
QPixmap bannerPixmap(const QSize& size);

// A label that shows the banner at its own size.
class Banner : public QLabel {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orb
