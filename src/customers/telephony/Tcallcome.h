#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace orb {

class AppContext;
class CallLookup;
class ContactPlatform;
class CustomerConsole;
class DataGrid;
class Dataset;
class Tmain;

// What the incoming-call window opens elsewhere; the opener wires it to the other windows.
struct CallcomeActions {
    std::function<void(QWidget* owner)> newCustomer;    // Tnewcustomer, Tag 3
    std::function<void(QWidget* owner)> newOpportunity; // Tnewoppty, Tag 4
    std::function<void(qint64 custID)> contactPlatform;
    std::function<void(qint64 custID)> opportunityPlatform;
};

// 来电处理: a caller looked up by telephone or name among all customers; a reminder for whoever
// tracks the customer found, the own customer's working platform, or a new customer or
// opportunity. Shown modally, nothing kept between openings.
class Tcallcome : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // 来电处理

    Tcallcome(AppContext& context, CallcomeActions actions, QWidget* parent = nullptr);

    void FormShow();
    void SpeedButton1Click(); // search
    void BitBtn1Click();      // 提醒
    void BitBtn2Click();      // 跟踪, and the grid's double click
    void BitBtn3Click();      // 新建客户
    void BitBtn4Click();      // 新建商机

    QLineEdit* Edit21 = nullptr;   // 电话
    QLineEdit* Edit134 = nullptr;  // 客户
    QToolButton* SpeedButton1 = nullptr;
    DataGrid* DBGridEh2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // 提醒
    QPushButton* BitBtn2 = nullptr; // 跟踪
    QPushButton* BitBtn3 = nullptr; // 新建客户
    QPushButton* BitBtn4 = nullptr; // 新建商机

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Dataset& found() const;
    // The selected row of a search that found something.
    bool hasSelection() const;
    // Runs `act` on the selected customer; nothing before a search or on an empty result.
    void onSelectedCustomer(const std::function<void(CallLookup&, qint64 custID)>& act);

    AppContext& context_;
    CallcomeActions actions_;
};

// Opens the window modally; it is freed when it closes.
void openCallcome(QWidget* parent, AppContext& context, const CallcomeActions& actions);

// The main window's incoming-call icon opens the window: 跟踪 leads to the console and the
// contact platform, or to the opportunity platform that its module registers.
void installCallcome(Tmain& main, CustomerConsole& console, ContactPlatform& platform,
                     AppContext& context);
QString opportunityPlatformName(); // the navigator's name of the opportunity platform

} // namespace orb
