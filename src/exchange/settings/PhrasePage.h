#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class PhraseListModel;

// Page 2 of 我的设置, 联系常用语: a new phrase, the rep's list (the phrase editable in place)
// and the buttons that change and delete the current one.
class PhrasePage : public QWidget {
    Q_OBJECT

public:
    PhrasePage(AppContext& context, QWidget* parent);
    ~PhrasePage() override;

    void load();       // the page was selected
    void closeList();  // 我的设置 was closed

    void SpeedButton119Click(); // 保存 of 添加联系用语
    void Speetton119Click();    // 修改
    void DBGridEh18DblClick();
    void SpeedButton121Click(); // 删除

    PhraseListModel& list() { return *list_; }

    QLineEdit* Edit103 = nullptr;
    QToolButton* SpeedButton119 = nullptr;
    DataGrid* DBGridEh18 = nullptr;
    QToolButton* Speetton119 = nullptr;
    QToolButton* SpeedButton121 = nullptr;

private:
    void buildLayout();
    void reload(qint64 wordsID);

    AppContext& context_;
    PhraseListModel* list_ = nullptr;
};

} // namespace orb
