#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace orb {

class Database;
class Dataset;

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
    void setConnection(std::unique_ptr<Database> connection);
    // Closes every dataset, then the connection (the database restore needs the file free).
    void closeConnection();
    // Closes every dataset; the connection stays.
    void closeDatasets();
    Database* ADOConnection1() const { return connection_.get(); }
    bool connected() const { return connection_ != nullptr; }

    // Every dataset by its name; throws DbError for a name the module does not hold.
    Dataset& dataset(const QString& name);
    // The names of every dataset the module can hold.
    static QStringList datasetNames();

    Dataset& ADOQuery2() { return named(u"ADOQuery2"); }
    Dataset& ADOQuery3() { return named(u"ADOQuery3"); }
    Dataset& ADOQuery4() { return named(u"ADOQuery4"); }
    Dataset& ADOQuery5() { return named(u"ADOQuery5"); }
    Dataset& ADOQuery6() { return named(u"ADOQuery6"); }
    Dataset& ADOQuery7() { return named(u"ADOQuery7"); }
    Dataset& ADOQuery8() { return named(u"ADOQuery8"); }
    Dataset& ADOQuery9() { return named(u"ADOQuery9"); }
    Dataset& ADOQuery10() { return named(u"ADOQuery10"); }
    Dataset& ADOQuery11() { return named(u"ADOQuery11"); }
    Dataset& ADOQuery12() { return named(u"ADOQuery12"); }
    Dataset& ADOQuery13() { return named(u"ADOQuery13"); }
    Dataset& ADOQuery14() { return named(u"ADOQuery14"); }
    Dataset& ADOQuery15() { return named(u"ADOQuery15"); }
    Dataset& ADOQuery16() { return named(u"ADOQuery16"); }
    Dataset& ADOQuery17() { return named(u"ADOQuery17"); }
    Dataset& ADOQuery18() { return named(u"ADOQuery18"); }
    Dataset& ADOQuery19() { return named(u"ADOQuery19"); }
    Dataset& ADOQuery20() { return named(u"ADOQuery20"); }
    Dataset& ADOQuery22() { return named(u"ADOQuery22"); }
    Dataset& ADOQuery23() { return named(u"ADOQuery23"); }
    Dataset& ADOQuery24() { return named(u"ADOQuery24"); }
    Dataset& ADOQuery25() { return named(u"ADOQuery25"); }
    Dataset& ADOQuery26() { return named(u"ADOQuery26"); }
    Dataset& ADOQuery27() { return named(u"ADOQuery27"); }
    Dataset& ADOQuery28() { return named(u"ADOQuery28"); }
    Dataset& ADOQuery29() { return named(u"ADOQuery29"); }
    Dataset& ADOQuery30() { return named(u"ADOQuery30"); }
    Dataset& ADOQuery31() { return named(u"ADOQuery31"); }
    Dataset& ADOQuery32() { return named(u"ADOQuery32"); }
    Dataset& ADOQuery33() { return named(u"ADOQuery33"); }
    Dataset& ADOQuery34() { return named(u"ADOQuery34"); }
    Dataset& ADOQuery35() { return named(u"ADOQuery35"); }
    Dataset& ADOQuery36() { return named(u"ADOQuery36"); }
    Dataset& ADOQuery37() { return named(u"ADOQuery37"); }
    Dataset& ADOQuery38() { return named(u"ADOQuery38"); }
    Dataset& ADOQuery_feedorder() { return named(u"ADOQuery_feedorder"); }
    Dataset& timewarn() { return named(u"timewarn"); }
    Dataset& sendtext() { return named(u"sendtext"); }
    Dataset& midproduct() { return named(u"midproduct"); }
    Dataset& orderproduct() { return named(u"orderproduct"); }
    Dataset& oppproduct() { return named(u"oppproduct"); }
    Dataset& customer() { return named(u"customer"); }
    Dataset& opportunity() { return named(u"opportunity"); }
    Dataset& orders() { return named(u"orders"); }
    Dataset& contact() { return named(u"contact"); }
    Dataset& material() { return named(u"material"); }
    Dataset& source() { return named(u"source"); }
    Dataset& Expert() { return named(u"Expert"); }
    Dataset& ADOQuery_display() { return named(u"ADOQuery_display"); }
    Dataset& waitopportunity() { return named(u"waitopportunity"); }
    Dataset& waitcustomer() { return named(u"waitcustomer"); }
    Dataset& waitmaterial() { return named(u"waitmaterial"); }
    Dataset& waitmywarn() { return named(u"waitmywarn"); }

private:
    Dataset& named(QStringView name);

    std::unique_ptr<Database> connection_;
    QHash<QString, Dataset*> datasets_;
};

} // namespace orb
