#pragma once

#include <functional>

class QWidget;

namespace orb {

class AppContext;
class Tmain;

// Runs 添加新订单 modally in a mode; consoleQuery runs when closing asks the order console to re-query.
void openNewOrder(Tmain& main, AppContext& context, QWidget* owner, int mode,
                  const std::function<void()>& consoleQuery = {});

} // namespace orb
