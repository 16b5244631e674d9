#include "core/data/OffWindowRead.h"

#include "core/data/AppDatabase.h"
#include "platform/ui/WorkProgress.h"

namespace orb {

Dataset::ReadElsewhere readOffWindowThread(QWidget* window, const QString& title,
                                           const ConnectionSettings& settings)
{
    return [window, title, settings](const std::function<void(Database& other)>& read) {
        WorkProgress progress(window, title, QStringLiteral("正在查找数据......"));
        progress.runOffThread([&](const WorkProgress::Done&) {
            const std::unique_ptr<Database> own = openWorkConnection(settings);
            read(*own);
        });
    };
}

} // namespace orb
