#pragma once

#include "core/session/Session.h"

#include <memory>

namespace orb {

class Database;
class ListRegistry;
class TDataModule1;
class TDataModule2;

// What every window of one run shares: the data module with the connection and the shared lists,
// the report module, the session of the logged-in user and the drop-downs that the login fills.
// The start-up owns it, makes it before the main window and hands it to the main window and to
// every module; services get the database and the session from it, never from a window.
class AppContext {
public:
    AppContext(TDataModule1& dataModule1, TDataModule2& dataModule2);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    TDataModule1& dataModule1() const { return dataModule1_; }
    TDataModule2& dataModule2() const { return dataModule2_; }
    // The connection the login opened; null before it.
    Database* database() const;

    Session& session() { return session_; }
    const Session& session() const { return session_; }

    ListRegistry& lists() const { return *lists_; }

private:
    TDataModule1& dataModule1_;
    TDataModule2& dataModule2_;
    Session session_;
    std::unique_ptr<ListRegistry> lists_;
};

} // namespace orb
