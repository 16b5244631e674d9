#pragma once

#include "platform/ui/PreparedDialog.h"

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace orb {

class AppContext;
class Navigator;

// 查看销售话术, opened from the platforms' 话术支持: the rep's own and the shared scripts by
// category and theme, the clicked one's text beside them. It only reads.
class Tsaleswords : public PreparedDialog {
    Q_OBJECT
public:
    explicit Tsaleswords(AppContext& context, QWidget* parent = nullptr);

    void FormShow() override;
    void TreeView1Click(QTreeWidgetItem* node);

    QTreeWidget* TreeView1 = nullptr;
    QPlainTextEdit* Memo12 = nullptr;

private:
    AppContext& context_;
};

// Registers "Tsaleswords" with the navigator.
void registerTsaleswords(Navigator& navigator, AppContext& context);

} // namespace orb
