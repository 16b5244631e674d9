#pragma once

#include "customers/entry/DuplicateCheck.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QWidget;

namespace orb {

class DataGrid;
class Dataset;

// 资料模糊查找重复结果: the customers a duplicate check found, the current rep's own ones on a
// light background. From the full-name check it offers 申请添加, the request to add the customer
// anyway and have the team managers review it.
class Tchecksame : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // 资料模糊查找重复结果---已存在类似客户!
    // The background of the current rep's own customers (16774120).
    static QColor ownCustomerColour();

    // `found` holds the customers the check found; it stays the caller's.
    Tchecksame(Dataset& found, DuplicateField field, const QString& currentRep,
               QWidget* parent = nullptr);

    // What 申请添加 does in the dialog that owns the list.
    void setApplyHandler(std::function<void()> handler) { applyHandler_ = std::move(handler); }

    void SpeedButton1Click(); // 申请添加

    DataGrid* DBGridEh1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

private:
    std::function<void()> applyHandler_;
};

} // namespace orb
