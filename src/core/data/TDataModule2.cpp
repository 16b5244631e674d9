#include "core/data/TDataModule2.h"

namespace orb {

TDataModule2::TDataModule2(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule2"));
}

TDataModule2::~TDataModule2() = default;

} // namespace orb
