#pragma once

#include "platform/db/Dataset.h"

class QWidget;

namespace orb {

struct ConnectionSettings;

// For Dataset::open: a long list read on a connection of its own to the database `settings`
// name, off the window's thread. The windows keep painting and the user's input waits until the
// list is read; a read that runs long shows "正在查找数据......" under `title` over a moving bar.
Dataset::ReadElsewhere readOffWindowThread(QWidget* window, const QString& title,
                                           const ConnectionSettings& settings);

} // namespace orb
