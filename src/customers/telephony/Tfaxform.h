#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orb {

// "Fax": one file to the customer's fax number. The opener passes its mode and what it shows
// under 客户 and 传真号码: Tag 1 the opportunity platform, 2 the contact platform, 3 the order
// window, 4 the lead development platform (the last two trimmed). The fax goes out through
// FaxSender.
class Tfaxform : public QDialog {
    Q_OBJECT
public:
    static QString noFileText();   // 请先选取要发送的WORD或EXCEL文件。
    static QString confirmText();   // 请确认发送
    static QString confirmCaption(); // 确认
    static QString sentText();      // 已发送完毕。

    Tfaxform(int tag, const QString& customer, const QString& faxNumber, QWidget* parent = nullptr);

    int tag() const { return tag_; }

    void SpeedButton1Click(); // ...
    void SpeedButton6Click(); // SEND

    QLabel* LabelCustomer = nullptr;
    QLineEdit* EditFaxNo = nullptr;
    QLineEdit* EditFile = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton6 = nullptr;

private:
    int tag_;
};

// Opens the fax dialog modally.
void openFaxForm(QWidget* parent, int tag, const QString& customer, const QString& faxNumber);

} // namespace orb
