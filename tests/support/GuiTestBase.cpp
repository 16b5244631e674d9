#include "support/GuiTestBase.h"

#include "core/TDataModule1.h"
#include "core/TDataModule2.h"
#include "core/Tmain.h"

namespace orb::test {

GuiTestBase::GuiTestBase()
    : dataModule1_(std::make_unique<TDataModule1>())
    , dataModule2_(std::make_unique<TDataModule2>())
    , main_(std::make_unique<Tmain>(*dataModule1_, *dataModule2_))
{
    main_->show();
}

GuiTestBase::~GuiTestBase()
{
    main_.reset();
    dataModule2_.reset();
    dataModule1_.reset();
}

} // namespace orb::test
