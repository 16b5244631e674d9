#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;
struct MessageFilters;

// 消息管理 in the body of ScrollBox102: the message list ADOQuery36 with its filters, 添加, 查看
// and 删除. The personal view lists the rep's messages, the team view every message.
class MessagePanel : public QWidget {
    Q_OBJECT
public:
    MessagePanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    MessageFilters filters() const;

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton364Click(); // 查询
    void SpeedButton361Click(); // 添加
    void SpeedButton362Click(); // 查看, also a double click on the list
    void SpeedButton363Click(); // 删除

    // --- Controls ---------------------------------------------------------------------------
    QCheckBox* CheckBox19 = nullptr;       // 发布日期
    QDateEdit* DateTimePicker81 = nullptr;
    QDateEdit* DateTimePicker82 = nullptr;
    QLineEdit* Edit183 = nullptr;          // 标题
    QComboBox* ComboBox284 = nullptr;      // 接收人
    QLabel* Label_sender = nullptr;
    QComboBox* ComboBox285 = nullptr;      // 发布人, team view only
    QToolButton* SpeedButton364 = nullptr; // 查询
    QToolButton* SpeedButton361 = nullptr; // 添加
    QToolButton* SpeedButton362 = nullptr; // 查看
    QToolButton* SpeedButton363 = nullptr; // 删除
    DataGrid* DBGridEh62 = nullptr;

private:
    void buildForm();
    Dataset& list() const;
    bool teamView() const;

    Tmain& main_;
    AppContext& context_;
};

// Puts the panel into ScrollBox102, hooks it to its two openers and opens the message dialog
// from the inbox.
MessagePanel* installMessages(Tmain& main, AppContext& context);

} // namespace orb
