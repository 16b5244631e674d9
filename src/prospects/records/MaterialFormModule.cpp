/*
 * Connects the raw-data editor to the main window's navigator. For a dialog request the tag
 * selects a shared list, the list's current row supplies the matlID, and openMaterialForm runs the
 * editor on it. Two callbacks lead back to the list: one writes a saved row into it, the other
 * reloads it after closing in collection mode.
 */
#include "prospects/records/Tmaterialform.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"

namespace orb {

void installMaterialForm(Tmain& main, AppContext& context)
{
    // The opener keeps a reference to context, so context must outlive the navigator's use of it.
    main.navigator().setDialogOpener(
        QStringLiteral("Tmaterialform"), [&context](QWidget* owner, int tag) {
            const QString listName = rawDataListOf(tag);
            if (listName.isEmpty() || !context.database())
                return;
            Dataset* list = &context.dataModule1().dataset(listName);
            // An empty or closed list has no row to edit.
            if (!list->isOpen() || list->currentRow() < 0 || list->currentRow() >= list->count())
                return;
            const qint64 matlID = list->field(QStringLiteral("matlID")).toLongLong();
            std::function<void()> onClosed;
            if (MaterialMode(tag) == MaterialMode::Collection) {
                // The collection platform lists the rep's rows of today again.
                onClosed = [&context, list] {
                    const BoundSql today = RawDataService(*context.database())
                                               .todaysCollection(context.session().currentRep(),
                                                                 Clock::today());
                    // Runs after closing whether or not anything was saved, and replaces the
                    // list's rows with a new query for the current rep and day.
                    list->open(today.sql, today.params);
                };
            }
            openMaterialForm(owner, materialFormContext(context), tag, matlID,
                             [list](const RawDataRecord& stored) {
                                 showStoredRawData(*list, stored);
                             },
                             onClosed);
        });
}

} // namespace orb
