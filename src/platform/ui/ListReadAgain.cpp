/*
 * Repeats a failed list read, reporting a new failure instead of passing it on.
 */
#include "platform/ui/ListReadAgain.h"

#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"

namespace orb {

bool readAgainAfterFailedRead(QWidget* window, Dataset& list)
{
    if (!list.openFailed())
        return false;
    try {
        list.openAsBefore();
    } catch (const std::exception& e) {
        reportError(window, e);
    }
    // True whether or not the second read threw.
    return true;
}

} // namespace orb
