#include "core/TDataModule2.h"

TDataModule2::TDataModule2(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule2"));
}

TDataModule2::~TDataModule2() = default;
