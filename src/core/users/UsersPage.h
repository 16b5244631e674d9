#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orb {

class AppContext;
class Database;
class Tmain;
class DataGrid;
class Dataset;

// 用户与权限: the users list of the 系统管理 panel with the user's fields and rights. It edits the
// data module's users list (ADOQuery20); each action checks the users right e1 itself.
class UsersPage : public QWidget {
    Q_OBJECT
public:
    static QString saveMessage();     // 所有的修改要到系统重新启动才能生效。
    static QString copiedMessage();   // 已成功复制了一个新用户,新用户的用户名为空
    static QString deleteQuestion();  // 确定要删除当前记录吗
    static QString deleteCaption();   // 删除记录

    explicit UsersPage(AppContext& context, QWidget* parent = nullptr);

    // SpeedButton203 (用户与权限): the page in front with the list read again.
    void open();
    // What the 系统管理 group button does to the page: hidden, group drop-downs refilled.
    void panelOpened();

    // The page's buttons.
    void addClick();     // 添加
    void saveClick();    // 保存
    void deleteClick();  // 删除
    void copyClick();    // 复制
    void changeClick();  // 用户变更

    Dataset& users() const;

    DataGrid* DBGridEh19 = nullptr;
    QLineEdit* DBEdit_username = nullptr;
    QLineEdit* Edit_password = nullptr;   // a new password only; the stored one is never shown
    QLineEdit* DBEdit_xsdb = nullptr;
    QComboBox* DBComboBox5 = nullptr;     // 一级分组
    QComboBox* DBComboBox6 = nullptr;     // 二级分组
    QComboBox* DBComboBox_add1 = nullptr; // 查找客户
    QHash<QString, QCheckBox*> rightBoxes;  // by right column
    QPushButton* SpeedButton_useradd = nullptr;
    QPushButton* SpeedButton_usersave = nullptr;
    QPushButton* SpeedButton_userdelete = nullptr;
    QPushButton* SpeedButton_usercopy = nullptr;
    QPushButton* SpeedButton_userchange = nullptr;

    // The rename dialog 用户变更 opens; tests put a stand-in here.
    using RenameDialog = std::function<void(QWidget* owner, Database& db, qint64 userId)>;
    void setRenameDialog(RenameDialog dialog) { renameDialog_ = std::move(dialog); }

private:
    bool allowed() const;
    Database* database() const;
    void reload(const QString& sql);
    void showRow();
    void setIdentityEditable(bool editable);
    void fillGroupBoxes();

    AppContext& context_;
    RenameDialog renameDialog_;
};

// Puts the users page into the 系统管理 panel and wires SpeedButton203 and the panel's opening.
UsersPage& installUsersPage(Tmain& main, AppContext& context);

} // namespace orb
