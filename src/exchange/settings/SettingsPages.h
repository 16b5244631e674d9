#pragma once

namespace orb {

class AppContext;
class Database;
class Dataset;
class Tmain;

// The login's database, with `list` bound to it (the list is made before the login).
Database& settingsPageDatabase(AppContext& context, Dataset& list);

// Fills pages 1 (客户跟踪曲线) and 2 (联系常用语) of 我的设置: each loads its list when the user
// selects it, and closing 我的设置 closes the phrase list.
void installCurveAndPhrasePages(Tmain& main, AppContext& context);

} // namespace orb
