#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace orb {

class Database;

// The box that settles a customer's tracking state once its last running opportunity is
// deleted: 线索跟踪 (ticked at first) or 暂停跟踪, and 确定. Borderless, without a title bar,
// centred on the desktop; the hidden label carries the customer.
class Toppchange : public QDialog {
    Q_OBJECT
public:
    Toppchange(Database& db, qint64 custID, QWidget* parent = nullptr);
    ~Toppchange() override;

    void Button1Click(); // 确定

    QLabel* Label1 = nullptr; // 请确认商机删除后客户的跟踪状态:
    QRadioButton* RadioButton1 = nullptr; // 线索跟踪
    QRadioButton* RadioButton2 = nullptr; // 暂停跟踪
    QPushButton* Button1 = nullptr;
    QLabel* Label3 = nullptr; // the customer id, hidden

protected:
    void showEvent(QShowEvent* event) override;

private:
    Database& db_;
    qint64 custID_;
};

} // namespace orb
