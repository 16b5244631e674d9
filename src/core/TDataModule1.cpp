/*
 * Constructs the data module under the object name DataModule1, nothing more.
 */
#include "core/TDataModule1.h"

TDataModule1::TDataModule1(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
}

TDataModule1::~TDataModule1() = default;
