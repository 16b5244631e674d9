#pragma once

#include <QWidget>

class QLabel;

namespace orb {

// The splash window, visible exactly while the program creates its modules.
class Tstartform : public QWidget {
    Q_OBJECT
public:
    explicit Tstartform(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // status line

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace orb
