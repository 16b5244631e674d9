#include "platform/excel/SheetParts.h"

namespace orb::sheetparts {

Sheet readXlsx(const QString&, const ReadLimits&, const ReadProgress&)
{
    refuseForeign();
}

} // namespace orb::sheetparts
