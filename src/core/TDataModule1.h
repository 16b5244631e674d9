#pragma once

#include <QObject>

// The data module: the program's one path to the database. It holds the connection and the
// named datasets that every window shares; nothing here opens the database before the login.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule1(QObject* parent = nullptr);
    ~TDataModule1() override;
};
