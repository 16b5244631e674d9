/*
 * Switches the effective user from root to an unprivileged one between construction and
 * destruction, and does nothing for an ordinary user.
 */
#include "support/WithoutWriteRights.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace orb::test {

namespace {

constexpr uid_t nobody = 65534;

} // namespace

WithoutWriteRights::WithoutWriteRights(const QStringList& foldersToOpen)
{
    if (geteuid() != 0)
        return;
    for (const QString& folder : foldersToOpen) {
        // The read and search bits are added to the present modes, and before the switch, while
        // root may still change them.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    if (seteuid(nobody) != 0) {
        std::perror("seteuid");
        std::abort();
    }
    switched_ = true;
}

WithoutWriteRights::~WithoutWriteRights()
{
    // seteuid() leaves the saved user ID at root, which is what permits the way back.
    if (switched_ && seteuid(0) != 0) {
        std::perror("seteuid");
        std::abort();
    }
}

} // namespace orb::test
