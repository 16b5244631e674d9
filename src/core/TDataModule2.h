#pragma once

#include <QObject>

// The report module: the report engine and the two report datasets that template reports bind
// to before a preview.
class TDataModule2 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule2(QObject* parent = nullptr);
    ~TDataModule2() override;
};
