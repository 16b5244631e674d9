#pragma once

#include <QDialog>

namespace orb {

class BrowserPane;

// The site-login window of "执行任务": a browser filling a maximised window, where the user logs
// in to the task's site before its pages are fetched. Its pages live on the hidden browser's
// profile, so the login holds for the pages fetched afterwards in this program run; that profile
// is off the record, so nothing of the login reaches the disk.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // 如果网站需要登录才能浏览，请先在本窗口中登录后再抓取网页。

    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    void navigate(const QString& address);

    BrowserPane* WebBrowser1 = nullptr;
};

} // namespace orb
