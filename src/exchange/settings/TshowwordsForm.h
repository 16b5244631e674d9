#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace orb {

class AppContext;

// 联系常用语_修改: changes one of the rep's phrases through PhraseStore; it closes only when the
// change was stored, and then tells the opener.
class TshowwordsForm : public QDialog {
    Q_OBJECT

public:
    TshowwordsForm(AppContext& context, qint64 wordsID, const QString& phrase,
                   std::function<void()> saved, QWidget* parent);

    void Button1Click(); // 保存

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    AppContext& context_;
    qint64 wordsID_;
    std::function<void()> saved_;
};

} // namespace orb
