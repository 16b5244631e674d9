#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace orb {

class AppContext;
class Tmain;

// Runs 创建新商机 modally for a Tag; afterInsert runs after every committed insert.
void openNewOppty(Tmain& main, AppContext& context, QWidget* owner, int tag,
                  const std::function<void()>& afterInsert = {});

} // namespace orb
