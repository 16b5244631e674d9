#include "orders/tracking/Torder.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"

namespace orb {

void installOrderTracking(Tmain& main, AppContext& context)
{
    // Every mode works on the current row of its list, which the opener has positioned: the
    // order console's (Tags 1, 5), the one-customer order list (Tags 2, 3, 4) or the feedback's
    // linked order (Tag 6).
    main.navigator().setDialogOpener(
        QStringLiteral("Torder"), [&main, &context](QWidget* owner, int tag) {
            if (tag < int(OrderMode::Console) || tag > int(OrderMode::AfterSales))
                return;
            openTorder(main, torderContext(context, main.navigator()), OrderMode(tag),
                       owner ? owner : &main);
        });
}

} // namespace orb
