#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace orb {

class Dataset;
class FieldValueDelegate;
class FieldValueModel;
class TDataModule1;

// 字段的选项信息: the value list of one user-defined field, chosen by the Tag of the "..." button
// that opened it (100 × group + field number). Works on the data module's value-list dataset,
// which keeps the list of the last field opened. Made for each use.
class Tfielditem : public QDialog {
    Q_OBJECT
public:
    Tfielditem(TDataModule1& dataModule, int tag, QWidget* parent = nullptr);
    ~Tfielditem() override;

    int tag() const { return tag_; }
    // The caption column the Tag selects ("c1" … "p3").
    QString fieldName() const;
    // Whether values can be typed into the grid (from the first 增加 on).
    bool gridEditable() const;

    void SpeedButton1Click(); // 增加
    void SpeedButton2Click(); // 修改
    void SpeedButton3Click(); // 保存
    void SpeedButton4Click(); // 删除

    QLabel* Label1 = nullptr;  // 字段名：
    QLabel* Label2 = nullptr;  // the field's caption
    QLabel* Label3 = nullptr;  // the caption column, never shown
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QTableView* DBGrid1 = nullptr;

    static QString noCaptionText();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void listValues();
    // Ends typing in the grid and hands the typed text to the dataset.
    void finishTyping();
    void followDatasetRow();

    TDataModule1& dataModule_;
    Dataset& values_;
    FieldValueModel* model_ = nullptr;
    FieldValueDelegate* delegate_ = nullptr;
    int tag_;
    bool shown_ = false;
    bool syncing_ = false;
};

} // namespace orb
