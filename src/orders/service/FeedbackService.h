#pragma once

#include "core/session/Session.h" // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace orb {

class Database;
class Dialect;

// The filters of the after-sales list, texts as typed (trimmed here).
struct FeedbackSearch {
    bool dateOn = false;
    QString dateKind; // one of feedbackDateKinds(); any other adds no date condition
    QDate from;
    QDate to;
    QString item;     // one of feedbackQueryItems() (or 处理日期)
    QString content;
    QString creator;  // 创建人 equals; team view only
};

struct FeedbackQueryInput {
    FeedbackSearch search;
    QString rep;       // the current rep
    bool team = false; // view scope "2"
    GroupScope scope;  // the rep's group levels (team view)
};

// 反馈日期, 创建日期, 结束日期.
const QStringList& feedbackDateKinds();
// The 查询项 list: 主题 客户 反馈人 产品 反馈类型 处理人 处理类型 处理结果 进行状态.
const QStringList& feedbackQueryItems();
// The column a query item searches; empty for a text that names none.
QString feedbackItemColumn(const QString& item);

// The list: the rep's own records (personal) or those of the rep's group scope (team). Every
// value bound; columns only from this file's tables. No order: the grid's titles sort.
BoundSql feedbackQuery(const Dialect& dialect, const FeedbackQueryInput& input);

// One feedback record as the dialog holds it. A null date is not written.
struct FeedbackRecord {
    qint64 custID = 0;
    QString nameshort;
    QString title;
    QString feedman;
    QString content;
    QString product;
    qint64 orderid = 0; // 0: no linked order
    QDate feeddate;
    QString feedkind;
    QString handleman;
    QDate handledate;
    QString handlekind;
    QString handleresult;
    QString handleresume;
    QString state;
    QDate closedate;
    QString setman;
    QDate setdate;
};

// The columns a save writes, with their values (trimmed texts); null dates left out.
QList<std::pair<QString, QVariant>> feedbackColumns(const FeedbackRecord& record);

// Every user, for the handler and creator lists.
QStringList feedbackUserNames(Database& db);

// The product text after "<<": the chosen product, after a "," when there is text already.
QString appendFeedbackProduct(const QString& text, const QString& product);

// The writes of the feedback table.
class FeedbackService {
public:
    explicit FeedbackService(Database& db) : db_(db) {}

    // Inserts with the next ID (1 on an empty table) and returns it.
    qint64 insert(const FeedbackRecord& record);
    // Rewrites record `id`; its empty dates keep what is stored.
    void update(qint64 id, const FeedbackRecord& record);
    void remove(qint64 id);

    static QString runningState(); // 正进行
    static QString closedState();  // 已结束

private:
    Database& db_;
};

} // namespace orb
