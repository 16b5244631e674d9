#pragma once

namespace orb {

class Database;

// One unit of work. Opened on construction; rolled back when it goes out of scope without a
// commit, so every early return and every exception undoes the writes. A transaction opened
// while another is open becomes a savepoint inside it: its rollback undoes only its own writes.
class Transaction {
public:
    explicit Transaction(Database& db); // throws DbError
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the database refuses; the transaction is then rolled back on exit.
    void commit();
    void rollback();
    bool isOpen() const { return open_; }

private:
    Database& db_;
    bool open_ = false;
};

} // namespace orb
