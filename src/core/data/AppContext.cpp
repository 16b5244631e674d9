#include "core/data/AppContext.h"

#include "core/data/TDataModule1.h"
#include "core/session/ListRegistry.h"

namespace orb {

AppContext::AppContext(TDataModule1& dataModule1, TDataModule2& dataModule2)
    : dataModule1_(dataModule1)
    , dataModule2_(dataModule2)
    , lists_(std::make_unique<ListRegistry>())
{
}

AppContext::~AppContext() = default;

Database* AppContext::database() const
{
    return dataModule1_.ADOConnection1();
}

} // namespace orb
