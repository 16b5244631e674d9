#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace orb {
class Database;
class Dataset;
} // namespace orb

// The data module: the program's one path to the database. It owns the connection, opened by
// the login, and the named datasets that every window shares, so that all views of one list see
// the same rows and the same current row. A dataset is made on first use, once; the posts of the
// main lists run inside a transaction. The scratch queries of the old program are local queries
// of the services that need them.
class TDataModule1 : public QObject {
    Q_OBJECT
public:
    explicit TDataModule1(QObject* parent = nullptr);
    ~TDataModule1() override;

    // ADOConnection1: set by the login, kept for the rest of the run.
    void setConnection(std::unique_ptr<orb::Database> connection);
    // Closes every dataset, then the connection (the database restore needs the file free).
    void closeConnection();
    orb::Database* ADOConnection1() const { return connection_.get(); }
    bool connected() const { return connection_ != nullptr; }

    // Every dataset by its name; throws DbError for a name the module does not hold.
    orb::Dataset& dataset(const QString& name);
    // The names of every dataset the module can hold.
    static QStringList datasetNames();

    orb::Dataset& ADOQuery2() { return named(u"ADOQuery2"); }
    orb::Dataset& ADOQuery3() { return named(u"ADOQuery3"); }
    orb::Dataset& ADOQuery4() { return named(u"ADOQuery4"); }
    orb::Dataset& ADOQuery5() { return named(u"ADOQuery5"); }
    orb::Dataset& ADOQuery6() { return named(u"ADOQuery6"); }
    orb::Dataset& ADOQuery7() { return named(u"ADOQuery7"); }
    orb::Dataset& ADOQuery8() { return named(u"ADOQuery8"); }
    orb::Dataset& ADOQuery9() { return named(u"ADOQuery9"); }
    orb::Dataset& ADOQuery10() { return named(u"ADOQuery10"); }
    orb::Dataset& ADOQuery11() { return named(u"ADOQuery11"); }
    orb::Dataset& ADOQuery12() { return named(u"ADOQuery12"); }
    orb::Dataset& ADOQuery13() { return named(u"ADOQuery13"); }
    orb::Dataset& ADOQuery14() { return named(u"ADOQuery14"); }
    orb::Dataset& ADOQuery15() { return named(u"ADOQuery15"); }
    orb::Dataset& ADOQuery16() { return named(u"ADOQuery16"); }
    orb::Dataset& ADOQuery17() { return named(u"ADOQuery17"); }
    orb::Dataset& ADOQuery18() { return named(u"ADOQuery18"); }
    orb::Dataset& ADOQuery19() { return named(u"ADOQuery19"); }
    orb::Dataset& ADOQuery20() { return named(u"ADOQuery20"); }
    orb::Dataset& ADOQuery22() { return named(u"ADOQuery22"); }
    orb::Dataset& ADOQuery23() { return named(u"ADOQuery23"); }
    orb::Dataset& ADOQuery24() { return named(u"ADOQuery24"); }
    orb::Dataset& ADOQuery25() { return named(u"ADOQuery25"); }
    orb::Dataset& ADOQuery26() { return named(u"ADOQuery26"); }
    orb::Dataset& ADOQuery27() { return named(u"ADOQuery27"); }
    orb::Dataset& ADOQuery28() { return named(u"ADOQuery28"); }
    orb::Dataset& ADOQuery29() { return named(u"ADOQuery29"); }
    orb::Dataset& ADOQuery30() { return named(u"ADOQuery30"); }
    orb::Dataset& ADOQuery31() { return named(u"ADOQuery31"); }
    orb::Dataset& ADOQuery32() { return named(u"ADOQuery32"); }
    orb::Dataset& ADOQuery33() { return named(u"ADOQuery33"); }
    orb::Dataset& ADOQuery34() { return named(u"ADOQuery34"); }
    orb::Dataset& ADOQuery35() { return named(u"ADOQuery35"); }
    orb::Dataset& ADOQuery36() { return named(u"ADOQuery36"); }
    orb::Dataset& ADOQuery37() { return named(u"ADOQuery37"); }
    orb::Dataset& ADOQuery38() { return named(u"ADOQuery38"); }
    orb::Dataset& timewarn() { return named(u"timewarn"); }
    orb::Dataset& sendtext() { return named(u"sendtext"); }
    orb::Dataset& midproduct() { return named(u"midproduct"); }
    orb::Dataset& orderproduct() { return named(u"orderproduct"); }
    orb::Dataset& oppproduct() { return named(u"oppproduct"); }
    orb::Dataset& customer() { return named(u"customer"); }
    orb::Dataset& opportunity() { return named(u"opportunity"); }
    orb::Dataset& orders() { return named(u"orders"); }
    orb::Dataset& contact() { return named(u"contact"); }
    orb::Dataset& material() { return named(u"material"); }
    orb::Dataset& source() { return named(u"source"); }
    orb::Dataset& Expert() { return named(u"Expert"); }
    orb::Dataset& ADOQuery_display() { return named(u"ADOQuery_display"); }
    orb::Dataset& waitopportunity() { return named(u"waitopportunity"); }
    orb::Dataset& waitcustomer() { return named(u"waitcustomer"); }
    orb::Dataset& waitmaterial() { return named(u"waitmaterial"); }
    orb::Dataset& waitmywarn() { return named(u"waitmywarn"); }

private:
    orb::Dataset& named(QStringView name);

    std::unique_ptr<orb::Database> connection_;
    QHash<QString, orb::Dataset*> datasets_;
};
