#pragma once

#include "teamwork/reminders/Tmywarn.h"

namespace orb {

class AppContext;

// 留言提醒: a free message to oneself at a chosen moment.
class Tmywarn1 : public ReminderDialog {
    Q_OBJECT
public:
    static QString caption(); // 留言提醒

    explicit Tmywarn1(AppContext& context, QWidget* parent = nullptr);
    ~Tmywarn1() override;

    void FormShow() override;
    void SpeedButton1Click(); // 确定

private:
    AppContext& context_;
};

// 新建提醒 of My settings and the strip's 留言提醒: modal, freed when closed; nothing opens
// without a connection.
int openTmywarn1(QWidget* parent, AppContext& context);

} // namespace orb
