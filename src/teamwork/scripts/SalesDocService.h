#pragma once

#include "platform/db/BoundSql.h"
#include "teamwork/scripts/ScriptService.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Database;

// One sales document (`productinfo`) as the editor shows it; texts trimmed on save.
struct SalesDocument {
    qint64 id = 0; // productID
    QString title = {};
    QString root = {};
    QString sort = {};
    QDate setdate = {};     // invalid: today (Clock) on add, unchanged on update
    QString powertype = {}; // "自用" or "共享"
    QString remarks = {};
    QString field1 = {};
    QString field2 = {};
    QString field3 = {};
    QString owner = {};     // xsdb
};

// Whose documents the list shows: the rep's own and the shared ones, or (team view) those of the
// reps of his group scope, private or not.
enum class SalesDocView { Personal, Team };

// The search row: contains-tests on type and use right, the owner equal, and one text searched in
// the column the 自定查询项 caption names.
struct SalesDocFilter {
    QString sort = {};
    QString powertype = {};
    QString owner = {};
    QString queryItem = {}; // "标题", "路径", "创建日期", "说明" or a caption p1 … p3
    QString text = {};
};

// Who writes: the same rule as for the scripts.
using SalesDocEditor = ScriptEditor;

// The sales documents: the panel's list, its saves and deletes, and the viewer's look-ups.
// Every value is bound.
class SalesDocService {
public:
    explicit SalesDocService(Database& db) : db_(db) {}

    // The panel's list, by title: productID, title, sort, root, setdate, powertype, remarks,
    // field1 … field3, xsdb.
    BoundSql list(SalesDocView view, const QString& rep, const SalesDocFilter& filter = {});
    // The column a 自定查询项 names: the fixed items, then the captions p1 … p3 (a later match
    // wins); empty when nothing matches.
    static QString queryColumn(const QString& item, const QString& p1, const QString& p2,
                               const QString& p3);

    // The viewer: every type; the titles the rep sees (own or shared) of a type; the root of the
    // first such document with a title.
    QStringList types();
    QStringList titles(const QString& type, const QString& rep);
    std::optional<QString> rootOf(const QString& title, const QString& rep);

    // A new document of the rep; its productID. Refused with an empty title and with a title the
    // rep already sees (own or shared).
    qint64 add(const SalesDocument& fields, const QString& rep);
    // Rewrites a document, keeping its id and owner. Refused for one the editor may not change
    // and for one deleted meanwhile.
    void update(qint64 id, const SalesDocument& fields, const SalesDocEditor& editor);
    // Deletes a document under the same rule as update.
    void remove(qint64 id, const SalesDocEditor& editor);

    static QString emptyTitleText(); // <标题>不能为空。
    static QString duplicateText();  // 你已输入了这个产品的信息。请重新输入标题名。
    static QString notOwnText();     // 只能修改自己的销售信息。
    static QString goneText();       // 这条销售信息已不存在。

private:
    void checkWriter(qint64 id, const SalesDocEditor& editor);

    Database& db_;
};

} // namespace orb
