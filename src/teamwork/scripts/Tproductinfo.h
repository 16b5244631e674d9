#pragma once

#include "platform/ui/PreparedDialog.h"

class QComboBox;
class QToolButton;

namespace orb {

class AppContext;
class BrowserPane;
class Navigator;

// 查看销售信息, opened from the platforms' 销售信息: a type and one of the titles the rep sees
// (his own and the shared documents); the chosen document shows in the pane or opens as the
// open policy allows. It only reads.
class Tproductinfo : public PreparedDialog {
    Q_OBJECT
public:
    explicit Tproductinfo(AppContext& context, QWidget* parent = nullptr);

    void FormShow() override;
    void ComboBox1Change();
    void ComboBox47Change();

    QComboBox* ComboBox1 = nullptr;  // type
    QComboBox* ComboBox47 = nullptr; // title
    BrowserPane* WebBrowser1 = nullptr;
    QToolButton* SpeedButton52 = nullptr; // 关闭

private:
    void fillTitles(const QString& type);

    AppContext& context_;
};

// Registers "Tproductinfo" with the navigator.
void registerTproductinfo(Navigator& navigator, AppContext& context);

} // namespace orb
