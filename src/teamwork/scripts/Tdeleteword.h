#pragma once

#include "platform/ui/PreparedDialog.h"
#include "teamwork/scripts/ScriptTreeWidget.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;

// 删除 of the script panel: the rep's own scripts of one category and theme; 确定 deletes the
// current one and stays open, 关闭 hands back to the panel (its tree is rebuilt) and closes.
class Tdeleteword : public PreparedDialog {
    Q_OBJECT
public:
    Tdeleteword(AppContext& context, const ScriptNode& node, std::function<void()> closed,
                QWidget* parent = nullptr);

    void FormShow() override;
    void Button1Click(); // 确定
    void Button2Click(); // 关闭

    DataGrid* deletewordform = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    Dataset* scripts = nullptr; // the grid's rows

private:
    void reload();
    void showCurrentContent();

    AppContext& context_;
    ScriptNode node_;
    std::function<void()> closed_;
};

// Opens the dialog modally and frees it when it closes.
void openTdeleteword(QWidget* parent, AppContext& context, const ScriptNode& node,
                     std::function<void()> closed);

} // namespace orb
