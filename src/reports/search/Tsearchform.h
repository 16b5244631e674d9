#pragma once

#include "reports/search/SearchQuery.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orb {

class AppContext;
class CustomerConsole;
class LeadPlatform;
class OpportunityConsole;
class OrderConsole;
class RawDataConsole;
class ResourcePanel;
class Tmain;

// The consoles a search shows its result in, one per kind.
struct SearchConsoles {
    OrderConsole* orders = nullptr;
    CustomerConsole* customers = nullptr;
    OpportunityConsole* opportunities = nullptr;
    LeadPlatform* leads = nullptr;
    RawDataConsole* rawData = nullptr;
    ResourcePanel* sources = nullptr;
};

// 万能查询: up to five conditions on one kind of record, among the rep's own records or the
// group's; the result goes to the kind's console, which comes to the front.
class Tsearchform : public QDialog {
    Q_OBJECT
public:
    Tsearchform(Tmain& main, AppContext& context, const SearchConsoles& consoles,
                QWidget* parent = nullptr);
    ~Tsearchform() override;

    static QString noKindMessage(); // 你还没选定资料表名呢.
    static QString busyCaption();   // 万能查询----正在查找数据......

    void FormShow();
    void ComboBox1Change();
    void Button1Click();

    QComboBox* ComboBox1 = nullptr; // 资料表名
    QRadioButton* RadioButton1 = nullptr; // 个人资料
    QRadioButton* RadioButton2 = nullptr; // 团队资料
    std::array<QComboBox*, 5> captionBoxes{}; // ComboBox2 … ComboBox6 (项名)
    std::array<QComboBox*, 5> relationBoxes{}; // ComboBox7 … ComboBox11 (关系)
    std::array<QLineEdit*, 5> valueEdits{};    // Edit1 … Edit5 (内容)
    QPushButton* Button1 = nullptr; // 查询

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    QList<SearchRow> rows() const;
    void clearRows();
    void showResult(SearchKind kind, const BoundSql& statement, bool team);

    Tmain& main_;
    AppContext& context_;
    SearchConsoles consoles_;
};

// The toolbar's 万能查询 (SpeedButton263) opens the dialog, registered as "Tsearchform".
void installSearchForm(Tmain& main, AppContext& context, const SearchConsoles& consoles);

} // namespace orb
