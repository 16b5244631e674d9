#pragma once

#include "platform/ui/PreparedDialog.h"

#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orb {

class CustomerConsole;
class DateButton;
class Database;
class ReallocationConsole;
class Session;
class Tmain;
class AppContext;

// What the opener hands the hand-over dialog.
struct CustpassOpening {
    QList<qint64> listed; // the customers shown, in the grid's order
    QList<qint64> moved;  // those OK writes (Tag 9 with 全部分配: every row of the list)
    QString target;       // Tag 9: the console's 转给 target
    std::function<void()> done; // after a successful OK (Tag 9: the console's 查询)
};

// 客户流转记录: a rep releases (Tags 1–3), redirects (4–6) or claims (7–8) customers by
// request; a manager reallocates them directly (9).
class Tcustpass : public PreparedDialog {
    Q_OBJECT
public:
    static QString caption(); // 客户流转记录

    Tcustpass(Database& db, const Session& session, int tag, CustpassOpening opening,
              QWidget* parent = nullptr);
    ~Tcustpass() override;

    int Tag() const { return tag_; }

    // --- Handlers ---
    void FormShow() override;
    void SpeedButton1Click(); // 确定

    // --- Controls ---
    QComboBox* ComboBox1 = nullptr; // 流转分类
    QComboBox* ComboBox3 = nullptr; // 转给
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;     // 操作日期
    DateButton* DateTimePicker1 = nullptr;
    QLineEdit* Edit3 = nullptr;     // 流转操作人
    QLineEdit* Edit4 = nullptr;     // 时间
    QLineEdit* Edit2 = nullptr;     // 状态
    QListWidget* ListBox1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    Database& db_;
    const Session& session_;
    int tag_;
    CustpassOpening opening_;
};

// Registers Tcustpass with the navigator: Tags 1–8 take the customer console's selection of the
// Tag's tab, Tag 9 the reallocation console's customers.
void installCustpass(Tmain& main, AppContext& context, CustomerConsole& customers,
                     ReallocationConsole& reallocation);

} // namespace orb
