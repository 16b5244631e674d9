#pragma once

#include "prospects/collection/RawDataCollection.h"

#include <QDialog>

class QLabel;

namespace orb {

class DataGrid;
class Dataset;

// 资料模糊查找重复结果: the raw data and the customers a check of the collection platform found,
// the columns of that check only, the current rep's own rows on a light background.
class TchecksameM : public QDialog {
    Q_OBJECT
public:
    static QString caption(); // 资料模糊查找重复结果

    // The two lists stay the caller's.
    TchecksameM(Dataset& rawData, Dataset& customers, CollectionCheck check,
                const QString& currentRep, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // 原始资料
    DataGrid* DBGridEh1 = nullptr;
    QLabel* Label2 = nullptr; // 客户
    DataGrid* DBGridEh2 = nullptr;
};

} // namespace orb
