/*
 * Fills a database with made-up users, customers, contact records, raw data, opportunities, orders
 * and team rows for the benchmark, and hashes the result so that two databases can be compared.
 * generate() runs one Generator, whose steps hand work on through two lists in memory: the reps,
 * then the customers that later tables refer to. All steps draw from one random stream, so an
 * added, removed or moved draw changes the rows after it. Rows pass through an Inserter, which
 * must be flushed before its transaction commits. On SQLite the run is wrapped in a
 * SqliteBulkLoad, which has to start before the first row and finish after the last.
 */
#include "Bench.h"

#include "core/session/Rights.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

// A team's database made up from a fixed seed: plausible Chinese names, the regions and other
// values of the program's own option lists, states and dates spread as a team's work spreads
// them. Rows go in through multi-row INSERTs with bound values, one transaction per table.

namespace orb::bench {

namespace {

// splitmix64: small, fast, and the same numbers on every platform and library.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}

    // The state moves by a fixed step and the three mixing lines scramble a copy of it, so a
    // number depends only on the seed and on how many were drawn before it. The arithmetic is
    // unsigned and wraps by definition, which the method relies on.
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing, so the stream does not
    // move. The remainder favours low values, but by next to nothing for an n this far below 2^64.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Both ends are included: between(8, 18) is 8 + below(11), so 8 to 18. With high below low it
    // gives low.
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(30) is true for the draws 0 to 29 out of 0 to 99; 0 is never true and 100 always is.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const QList<T>& list) { return list.at(below(int(list.size()))); }

private:
    quint64 state_;
};

// Splits by UTF-16 unit, not by character: a character outside the basic plane would fall into two
// broken halves, so the lists below must keep to characters of one unit.
QStringList chars(const char* utf8)
{
    QStringList out;
    for (const QChar c : QString::fromUtf8(utf8))
        out.append(QString(c));
    return out;
}

// Built once on first use, then shared. The picks are even, so a common surname is no more
// frequent here than a rare one. Reordering or extending the list changes the names that a seed
// gives.
const QStringList& surnames()
{
    static const QStringList s = chars("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
    return s;
}

const QStringList& givenChars()
{
    static const QStringList s = chars("伟芳娜秀敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂英华文辉建玲飞鹏宇浩凯晨瑞雪琳晶欣婷博旭亮峰波辰颖佳嘉怡思远志成红梅兰玉秋春海燕斌鑫俊丹萍慧");
    return s;
}

// Two characters that make a trading name: 华信, 鼎盛, 安泰 …
const QStringList& brandChars()
{
    // 64 entries but 63 different characters, as 天 stands in it twice. That is why companyName
    // builds its key from the characters: a key of list positions would let the same name through
    // twice.
    static const QStringList s = chars("华信鼎盛安泰宏达恒通永兴金源天成瑞丰联创新宇博远德隆正大中科汇银嘉利广和东方明阳海纳凯旋腾飞长城百川启航鑫荣昌顺富康卓越星辰蓝天");
    return s;
}

// Several trades share an industry, but no two share a word, which lets the word's place in the
// table stand for it in a company name's key.
struct Trade {
    const char* industry; // a value of 相关行业
    const char* word;     // what the company name says it does
};

// companyName takes an entry's index by subtracting this array's address, so a trade passed to it
// must be a reference into this table and not a copy.
const Trade kTrades[] = {
    {"制造业", "机械"}, {"制造业", "精密制造"}, {"信息技术", "软件"}, {"信息技术", "网络科技"},
    {"商贸", "贸易"},   {"商贸", "商贸"},       {"建筑", "建设工程"}, {"建筑", "装饰"},
    {"教育", "教育咨询"}, {"医疗", "医疗器械"}, {"金融", "投资管理"}, {"金融", "融资租赁"},
};

// Drawn for the full name only. Two companies are never told apart by their suffix alone, since
// the short name already has to be unique.
const char* const kSuffixes[] = {"有限公司", "有限责任公司", "股份有限公司", "集团有限公司"};

struct Region {
    const char* city;     // a region of the option list 地区
    const char* province; // its remark
    const char* areaCode;
    const char* postcode;
    // The region's share of the sum of the weights. They add up to 100 now, so 16 means 16
    // percent, but region() works with any sum.
    int weight;
};

// The order matters beyond the weighted pick: rules() takes the first five entries, 北京 to 广州, as
// the regions with their own customer rule.
const Region kRegions[] = {
    {"北京", "北京", "010", "100000", 16}, {"上海", "上海", "021", "200000", 16},
    {"天津", "天津", "022", "300000", 6},  {"重庆", "重庆", "023", "400000", 6},
    {"广州", "广东", "020", "510000", 12}, {"深圳", "广东", "0755", "518000", 12},
    {"杭州", "浙江", "0571", "310000", 8}, {"宁波", "浙江", "0574", "315000", 4},
    {"南京", "江苏", "025", "210000", 7},  {"苏州", "江苏", "0512", "215000", 6},
    {"武汉", "湖北", "027", "430000", 4},  {"成都", "四川", "028", "610000", 3},
};

// Streets and districts are drawn without regard to the city, so an address has the right form but
// need not exist.
const char* const kStreets[] = {"人民路", "中山路", "解放路", "建设路", "和平路", "科技园路",
                                "长江路", "新华路", "滨江大道", "工业园区"};
const char* const kDistricts[] = {"东城区", "西城区", "高新区", "经济开发区", "新区", "南山区"};
// Used for a customer's followstep and for an opportunity's sellstep, which are drawn separately
// and may differ.
const char* const kFollowSteps[] = {"01 新建待跟", "02 初步接触", "03 需求确认", "04 方案报价",
                                    "05 商务谈判"};
// An even pick over six entries. The repeated 企业客户 is the weighting: three in six, so about half
// of the customers.
const char* const kCategories[] = {"企业客户", "企业客户", "企业客户", "个人客户", "代理商",
                                   "政府机构"};
const char* const kTitles[] = {"总经理", "副总经理", "采购经理", "销售经理", "技术主管",
                               "办公室主任"};
const char* const kResults[] = {"无人接听", "占线", "有兴趣", "无兴趣", "约定回访", "已发资料"};
// These serve twice: as the text of later contact records, and whole as each rep's own phrases in
// teamwork().
const char* const kSayings[] = {
    "介绍了公司产品,客户表示需要考虑。", "客户正在比较几家供应商,下周再联系。",
    "已发送产品资料和报价单。",         "约好下周二上门演示。",
    "客户负责人出差,留言请其回电。",     "客户对价格有异议,需要申请折扣。",
    "确认了采购需求和预算范围。",       "客户暂时没有需求,三个月后回访。",
};
const char* const kProducts[] = {"标准版软件", "专业版软件", "企业版软件", "网络交换机",
                                 "服务器",     "存储设备",   "实施服务",   "年度维护"};
// Five groups of ten reps: users() indexes this with i / 10, so more than 50 reps would need more
// groups.
const char* const kGroups[] = {"销售一部", "销售二部", "销售三部", "销售四部", "销售五部"};
const char* const kSubGroups[] = {"一组", "二组"};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The compiler takes N from the array, so a table can grow without a count to update. The result
// refers to the table's own entry, which companyName needs for its index.
template <typename T, size_t N>
const T& pickFrom(Random& r, const T (&items)[N])
{
    return items[r.below(int(N))];
}

// Dates as the program stores them: QDate, bound as a date on both engines.
QVariant dateValue(const QDate& d)
{
    // An invalid date becomes a null that still has the date type, so the column gets NULL and not
    // an empty text. materials() relies on this for raw data that was never converted.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Collects rows and writes them with multi-row INSERTs through one prepared statement. SQLite's
// Qt driver looks every parameter up by position in a list, so its statements stay short;
// PostgreSQL takes long ones, which saves round trips.
class Inserter {
public:
    // The limits are counts of bound values, divided by the columns. The 34 columns of customer
    // give 120 / 34 = 3 rows a statement on SQLite and 4000 / 34 = 117 otherwise; the 12 of
    // contact give 10 and 333. The minimum of 1 matters for a table wider than the limit: with 0,
    // add() would never see a full batch.
    Inserter(Database& db, const QString& table, const QStringList& columns)
        : db_(db)
        , columns_(columns)
        , rowsPerStatement_(std::max(1, (db.engine() == SqlEngine::SQLite ? 120 : 4000)
                                            / int(columns.size())))
        , query_(db.connection())
    {
        // The two fixed parts of the statement. For three columns rowMarks_ is (?,?,?), and
        // flush() repeats it once for each waiting row.
        head_ = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(u','));
        QStringList marks(columns.size(), QStringLiteral("?"));
        rowMarks_ = QLatin1Char('(') + marks.join(u',') + QLatin1Char(')');
    }
    // Nothing is written here: rows still waiting would be lost. The owner has to call flush()
    // after its last add(), and the assertion reports a forgotten one in builds that have
    // assertions on.
    ~Inserter() { Q_ASSERT(pending_ == 0); }

    // The values must be in the order of the constructor's columns. Only their number is checked,
    // so two swapped values go into the wrong columns unnoticed.
    void add(const QVariantList& row)
    {
        Q_ASSERT(row.size() == columns_.size());
        // Appending a list to a list adds its elements, so values_ stays flat, in the same order
        // as the question marks of the statement.
        values_.append(row);
        if (++pending_ == rowsPerStatement_)
            flush();
    }

    // Writes the waiting rows and does nothing when there are none, so calling it after a last
    // full batch is harmless. A failed prepare or exec throws, with the statement's text in the
    // error.
    void flush()
    {
        if (pending_ == 0)
            return;
        // The SQL depends only on the number of rows, so full batches share one prepared statement
        // and just a shorter last one is prepared anew. 100 000 customers at 3 rows a statement
        // are 33 333 runs of the first and one run of a second with a single row.
        if (pending_ != preparedRows_) {
            const QString sql = head_ + QStringList(pending_, rowMarks_).join(u',');
            if (!query_.prepare(sql))
                throw DbError::fromSqlError(query_.lastError(), db_.engine(), sql);
            preparedRows_ = pending_;
        }
        // Binding goes by position and starts over at the first mark after each exec, which is
        // what lets the prepared statement take the next batch.
        for (const QVariant& value : std::as_const(values_))
            query_.addBindValue(value);
        if (!query_.exec())
            throw DbError::fromSqlError(query_.lastError(), db_.engine(), query_.lastQuery());
        values_.clear();
        pending_ = 0;
    }

private:
    Database& db_;
    QStringList columns_;
    int rowsPerStatement_;
    QSqlQuery query_;
    QString head_;
    QString rowMarks_;
    // -1 equals no possible count of waiting rows, so the first flush always prepares.
    int preparedRows_ = -1;
    // The waiting rows end to end: pending_ times the number of columns at any time between calls.
    QVariantList values_;
    int pending_ = 0;
};

// Other tables refer to a rep by name and not by ID, so names must not repeat; users() sees to
// that.
struct Rep {
    QString name;
    QString group;
    QString subgroup;
};

// What later steps need to know of a customer, kept in memory so that they need not read the table
// back. customers() sets each field without a default before it stores the entry.
struct Customer {
    qint64 id;
    QString namefull;
    QString nameshort;
    QString keyman;
    QString tel;
    QString city;
    QString rep; // the developing rep, who owns its contact records
    // The lower bound for the days of the customer's contacts, opportunity and order, so that
    // nothing happens to a customer before its development day.
    QDate devpdate;
    bool opportunity;
    // Given out in customers(), although the opportunity's row is written later, because contact
    // records written in between already refer to it. 0 stands for none and is stored as such.
    qint64 optyID = 0; // the customer's opportunity, when it has one
    bool closed;
};

// Good for one run on a database whose tables are still empty: apart from items and curve, which
// continue after the highest ID present, the IDs start at 1. Each step has its own transaction, so
// a failure leaves the finished steps in the database.
class Generator {
public:
    Generator(Database& db, const GeneratorOptions& options,
              const std::function<void(const QString&)>& progress)
        : db_(db)
        , random_(options.seed)
        , scale_(options.scale)
        , progress_(progress)
    {
        for (const Region& region : kRegions)
            totalWeight_ += region.weight;
    }

    // The order is fixed by the data: users() fills reps_, which customers() hands out;
    // customers() fills customers_ and usedNames_, which the steps after it read; lastContacts()
    // needs the rows of contacts(). Swapping even independent steps would change the random
    // numbers each of them gets.
    void run()
    {
        users();
        customers();
        contacts();
        lastContacts();
        materials();
        opportunitiesAndOrders();
        teamwork();
        rules();
    }

private:
    // Rounds to the nearest and never goes below 1: at a scale of 0.00001 the 5000 messages come
    // to 0.05, which becomes 1. The minimum also keeps customers_ from being empty, which the
    // random look-ups in it need.
    int scaled(int count) const { return std::max(1, int(std::lround(count * scale_))); }

    void say(const QString& line)
    {
        if (progress_)
            progress_(line);
    }

    const Region& region()
    {
        // Walks the table taking off each weight passed. A draw of 20 is past 北京 (16), leaves 4,
        // and 4 is below the 16 of 上海, so 上海 it is.
        int n = random_.below(totalWeight_);
        for (const Region& r : kRegions) {
            if (n < r.weight)
                return r;
            n -= r.weight;
        }
        // Not reached while totalWeight_ is the sum of the weights, since the draw is then used up
        // within the loop. It gives every path a return.
        return kRegions[0];
    }

    // Two characters, or three in 70 percent of the cases. Names may repeat, as people's do;
    // users() draws again where that matters.
    QString personName()
    {
        QString name = random_.pick(surnames()) + random_.pick(givenChars());
        if (random_.chance(70))
            name += random_.pick(givenChars());
        return name;
    }

    // A trading name nobody else in the table has: 北京华信机械有限公司 and 华信机械. The short
    // name alone decides: a full name is a region, a short name and a suffix, which no two short
    // names share. A try is a few random numbers and a look-up of a number: at ten times the
    // usual size the customers and raw data take nearly every short name there is, and the last
    // ones take dozens of tries each.
    std::pair<QString, QString> companyName(const Region& where, const Trade& trade)
    {
        const QStringList& chars = brandChars();
        const int count = int(chars.size());
        // Ends only on a free name. 63 characters give 63² + 63³ = 254 016 brands, and with 12
        // trades 3 048 192 short names; a scale that needs more would keep this loop running for
        // good.
        for (;;) {
            // The second character first: the order that has always made these rows.
            const int second = random_.below(count);
            const int first = random_.below(count);
            // -1 means a brand of two characters. The second draw is made only when the first says
            // so, so tries differ in how many numbers they use.
            const int third = random_.chance(30) ? random_.below(count) : -1;
            const int suffix = random_.below(int(std::size(kSuffixes)));
            // The trade's word and the brand's characters (a name's length tells where the
            // brand ends: the words have two or four characters).
            const quint64 key = quint64(&trade - kTrades) << 48
                | quint64(chars.at(first).at(0).unicode()) << 32
                | quint64(chars.at(second).at(0).unicode()) << 16
                | (third < 0 ? 0 : chars.at(third).at(0).unicode());
            // The key holds the trade's index from bit 48 up, then 16 bits each for the first,
            // second and third character, with 0 for no third. Equal keys mean equal short names,
            // so the try is dropped, its suffix included, and a new one drawn.
            if (usedNames_.contains(key))
                continue;
            usedNames_.insert(key);
            QString shortName = chars.at(first) + chars.at(second);
            if (third >= 0)
                shortName += chars.at(third);
            shortName += text(trade.word);
            return {text(where.city) + shortName + text(kSuffixes[suffix]), shortName};
        }
    }

    QString letters(int count)
    {
        QString out;
        for (int i = 0; i < count; ++i)
            out.append(QChar(u'a' + random_.below(26)));
        return out;
    }

    // Both days can come up: a span of one day draws from two. When last is not after first, the
    // answer is first and no number is drawn, so callers need not check the order.
    QDate dayWithin(const QDate& first, const QDate& last)
    {
        const qint64 span = first.daysTo(last);
        return span <= 0 ? first : first.addDays(random_.below(int(span) + 1));
    }

    // ---- users -------------------------------------------------------------------------------

    void users()
    {
        say(QStringLiteral("users"));
        Transaction tx(db_);
        // One hash for everybody: hashing is slow by design and the benchmark times no login hash.
        const QString hash = PasswordHash::hash(benchPassword());
        // Eight fixed columns, followed by one for each right. addUser builds its row the same way
        // and loops over the same list, which keeps each flag under its own right.
        QStringList columns = {QStringLiteral("userID"), QStringLiteral("username"),
                               QStringLiteral("password"), QStringLiteral("xsdb"),
                               QStringLiteral("add1"), QStringLiteral("add2"),
                               QStringLiteral("add3"), QStringLiteral("pictag")};
        const QStringList rights = rightColumns();
        columns += rights;
        Inserter rows(db_, QStringLiteral("users"), columns);

        auto addUser = [&](int id, const QString& login, const Rep& rep, bool manager) {
            QVariantList row = {id, login, hash, rep.name, manager ? text("全部") : text("个人"),
                                rep.group, rep.subgroup, QStringLiteral("0")};
            for (const QString& right : rights) {
                // Managers hold every right; reps the selling ones, and half of them take part
                // in hand-over of customers.
                bool set = manager;
                // Reps lack the rights that begin with f, and new6 and new8. new3 goes to even
                // IDs: rep01 has ID 2 and gets it, rep02 has ID 3 and does not, which makes 25 of
                // the 50.
                if (!manager) {
                    set = !right.startsWith(u'f') && right != QLatin1String("new6")
                        && right != QLatin1String("new8");
                    if (right == QLatin1String("new3"))
                        set = id % 2 == 0;
                }
                row.append(set ? 1 : 0);
            }
            rows.add(row);
        };

        // The manager's name goes in first, so that no rep can take it either.
        QSet<QString> names;
        Rep manager{text("王经理"), text("全组"), text("全组")};
        names.insert(manager.name);
        addUser(1, QStringLiteral("manager"), manager, true);
        // rep18, for example, is i = 17: ID 19, group 17 / 10 = 1, 销售二部, and subgroup 17 / 5 % 2 =
        // 1, 二组. Each subgroup therefore has five reps. rules() picks reps by position and counts
        // on there being 50.
        for (int i = 0; i < 50; ++i) {
            Rep rep;
            do {
                rep.name = personName();
            } while (names.contains(rep.name));
            names.insert(rep.name);
            rep.group = text(kGroups[i / 10]);
            rep.subgroup = text(kSubGroups[(i / 5) % 2]);
            reps_.append(rep);
            addUser(i + 2, QStringLiteral("rep%1").arg(i + 1, 2, 10, QLatin1Char('0')), rep,
                    false);
        }
        rows.flush();

        Inserter items(db_, QStringLiteral("items"),
                       {QStringLiteral("sortID"), QStringLiteral("fields"), QStringLiteral("items"),
                        QStringLiteral("remarks")});
        // The table already has the program's own options, so the new ones continue after the
        // highest ID. An empty table gives NULL, which reads as 0, and numbering starts at 1.
        qint64 sortId = db_.scalar(QStringLiteral("SELECT max(sortID) FROM items")).toLongLong();
        for (const char* group : kGroups)
            items.add({++sortId, text("一级分组"), text(group), QString()});
        for (const char* group : kSubGroups)
            items.add({++sortId, text("二级分组"), text(group), QString()});
        items.flush();
        tx.commit();
    }

    // ---- customers and their people ------------------------------------------------------------

    void customers()
    {
        const int count = scaled(100000);
        say(QStringLiteral("customer: %1").arg(count));
        customers_.reserve(count); // a million moved at each growth took seconds
        Transaction tx(db_);
        // The 34 names must stay in step with the 34 values of rows.add below; a column added here
        // needs its value at the same place there.
        const QStringList columns = {
            QStringLiteral("custID"),     QStringLiteral("namefull"),   QStringLiteral("nameshort"),
            QStringLiteral("keyman"),     QStringLiteral("keytitle"),   QStringLiteral("tel"),
            QStringLiteral("fax"),        QStringLiteral("add1"),       QStringLiteral("postcode"),
            QStringLiteral("email"),      QStringLiteral("address"),    QStringLiteral("website"),
            QStringLiteral("province"),   QStringLiteral("city"),       QStringLiteral("calling"),
            QStringLiteral("sort"),       QStringLiteral("relation"),   QStringLiteral("step"),
            QStringLiteral("followstate"), QStringLiteral("followstep"), QStringLiteral("followset"),
            QStringLiteral("lateset"),    QStringLiteral("nowman"),     QStringLiteral("lastman"),
            QStringLiteral("collectman"), QStringLiteral("devpman"),    QStringLiteral("xsdb"),
            QStringLiteral("collectdate"), QStringLiteral("devpdate"),  QStringLiteral("backdate"),
            QStringLiteral("lastdate"),   QStringLiteral("resume"),     QStringLiteral("devpsay"),
            QStringLiteral("add2")};
        Inserter rows(db_, QStringLiteral("customer"), columns);
        // Filled in the same loop as the customers, because a contact person repeats the title,
        // mobile number and email that were drawn for the customer and are not kept afterwards.
        Inserter people(db_, QStringLiteral("ctcperson"),
                        {QStringLiteral("ctcID"), QStringLiteral("custID"), QStringLiteral("ctcname"),
                         QStringLiteral("keytitle"), QStringLiteral("tel"), QStringLiteral("mobile"),
                         QStringLiteral("email"), QStringLiteral("title")});
        const QDate first = referenceDay().addYears(-3);
        const QDate last = referenceDay();
        qint64 personId = 0;
        for (int i = 0; i < count; ++i) {
            const Region& where = region();
            const Trade& trade = pickFrom(random_, kTrades);
            const auto [fullName, shortName] = companyName(where, trade);
            // Reps take turns, so customers are spread evenly: 100 000 over 50 reps is 2000 each.
            const Rep& rep = reps_.at(i % reps_.size());
            Customer c;
            c.id = i + 1;
            c.namefull = fullName;
            c.nameshort = shortName;
            c.keyman = personName();
            // The product is taken before the remainder, so customer i = 1000 gets 60037000.
            // Numbers stay distinct until i * 37 passes 39999989, at somewhat over a million
            // customers. They begin above the range that materials() draws from, so new raw data
            // never has a customer's number by chance.
            c.tel = QStringLiteral("%1-%2").arg(text(where.areaCode)).arg(60000000 + i * 37 % 39999989);
            c.city = text(where.city);
            c.rep = rep.name;
            const QDate collected = dayWithin(first, last);
            // Development follows within 30 days of collecting but is cut off at the reference
            // day, which keeps the order collected, developed, today.
            c.devpdate = dayWithin(collected, std::min(collected.addDays(30), last));
            c.closed = random_.chance(15);
            // One draw decides two things that must agree: 0 to 69 is a lead, 70 to 89 has an
            // opportunity, 90 to 99 is paused. It is used again for the followstate column below.
            const int follow = random_.below(100);
            c.opportunity = follow >= 70 && follow < 90;
            if (c.opportunity)
                c.optyID = ++opportunityCount_;
            QString nowman = rep.name;
            // 3 percent of the customers are followed jointly and 2 percent are held in reserve;
            // the rest stay with their rep. Only nowman changes: c.rep remains the developer,
            // whose name the contact records carry.
            const int pool = random_.below(100);
            if (pool < 3)
                nowman = text("协同跟踪");
            else if (pool < 5)
                nowman = text("储备");
            const QString lastman = random_.chance(30) ? reps_.at(random_.below(int(reps_.size()))).name
                                                       : QString();
            // A first value for lastdate, which lastContacts() replaces with the day of the newest
            // record. backdate is set from this one, 1 to 30 days later, and is not touched again.
            const QDate lastContact = dayWithin(c.devpdate, last);
            // Drawn once for both the email and the website, so the two match.
            const QString brandLetters = letters(random_.between(4, 8));
            const QString keytitle = text(pickFrom(random_, kTitles));
            // 1, two digits from 30 to 89 and eight more: eleven digits, the length of a mobile
            // number in China.
            const QString mobile = QStringLiteral("1%1%2").arg(random_.between(30, 89)).arg(
                random_.between(10000000, 99999999));
            const QString email = brandLetters + (random_.chance(50) ? QStringLiteral("@163.com")
                                                                     : QStringLiteral("@qq.com"));
            // The elements of a braced list are evaluated from left to right, so the draws in it
            // follow the column order. Moving a value with a draw also changes the numbers that
            // the later columns get.
            rows.add({c.id, c.namefull, c.nameshort, c.keyman, keytitle, c.tel,
                      random_.chance(50) ? c.tel.left(c.tel.size() - 1) + QLatin1Char('9') : QString(),
                      mobile, text(where.postcode), email,
                      text(where.city) + text(pickFrom(random_, kDistricts))
                          + text(pickFrom(random_, kStreets)) + QString::number(random_.between(1, 999))
                          + text("号"),
                      random_.chance(60) ? QStringLiteral("www.%1.com.cn").arg(brandLetters) : QString(),
                      text(where.province), c.city, text(trade.industry),
                      text(pickFrom(random_, kCategories)),
                      c.closed ? (random_.chance(20) ? text("成交大客户") : text("成交小客户"))
                               : text("潜在客户"),
                      c.closed ? text("成交") : text("潜在"),
                      follow < 70 ? text("线索跟踪") : c.opportunity ? text("商机跟踪") : text("暂停跟踪"),
                      text(pickFrom(random_, kFollowSteps)), text("系统默认"),
                      random_.chance(80) ? text("当日跟踪") : text("系统默认"), nowman, lastman,
                      random_.chance(60) ? rep.name : QString(), rep.name, rep.name,
                      dateValue(collected), dateValue(c.devpdate),
                      dateValue(lastContact.addDays(random_.between(1, 30))), dateValue(lastContact),
                      random_.chance(30) ? text("客户规模中等,有长期合作意向。") : QString(),
                      random_.chance(20) ? text("请尽快电话回访。") : QString(),
                      random_.chance(40) ? text(pickFrom(random_, kProducts)) : QString()});
            // Nine in ten customers have their key person as a contact person, and one in ten has
            // another; the two draws are independent, so a customer may have both or none.
            if (random_.chance(90)) {
                people.add({++personId, c.id, c.keyman, keytitle, c.tel, mobile, email,
                            QString(20, QLatin1Char(' '))});
            }
            if (random_.chance(10)) {
                people.add({++personId, c.id, personName(), text(pickFrom(random_, kTitles)), c.tel,
                            QString(), QString(), QString(20, QLatin1Char(' '))});
            }
            // The entry is moved, not copied, so c must not be read after this line.
            customers_.append(std::move(c));
        }
        rows.flush();
        people.flush();
        tx.commit();
    }

    // Ten contact records per customer on average, from its development day on. Above the usual
    // size the table grows by the customers' first records only: ten million rows would take
    // longer to make than the benchmark takes to run, and the paths that grow with the team
    // (lists, sorts, statistics) read the customers.
    void contacts()
    {
        // At scale 1 this is the smaller of 1 000 000 and 1 100 000, so ten a customer. At scale
        // 10 it is the smaller of 10 000 000 and 2 000 000, so two a customer. The count is never
        // below the number of customers, which the first records need.
        const int count = std::min(scaled(1000000), int(customers_.size()) + 1000000);
        say(QStringLiteral("contact: %1").arg(count));
        Transaction tx(db_);
        Inserter rows(db_, QStringLiteral("contact"),
                      {QStringLiteral("contactID"), QStringLiteral("custID"), QStringLiteral("optyID"),
                       QStringLiteral("nameshort"), QStringLiteral("contactman"),
                       QStringLiteral("contactdate"), QStringLiteral("add1"),
                       QStringLiteral("saywords"), QStringLiteral("result"),
                       QStringLiteral("calltime"), QStringLiteral("xsdb"), QStringLiteral("sales")});
        const int customers = int(customers_.size());
        // The first customers_.size() records go to the customers in turn, so each has at least
        // one; lastContacts() depends on that to reach every customer.
        for (int i = 0; i < count; ++i) {
            // Every customer has its first record; the rest fall on customers at random.
            const Customer& c = customers_.at(i < customers ? i : random_.below(customers));
            // The first record falls on the development day itself, so no later one can be older
            // than it.
            const QDate day = i < customers ? c.devpdate : dayWithin(c.devpdate, referenceDay());
            // The later records of a customer with an opportunity were made for it.
            const qint64 optyID = i < customers ? 0 : c.optyID;
            rows.add({i + 1, c.id, optyID, c.nameshort, c.keyman, dateValue(day),
                      QStringLiteral("%1:%2").arg(random_.between(8, 18)).arg(random_.below(60)),
                      i < customers ? text("建立客户线索。") : text(pickFrom(random_, kSayings)),
                      text(pickFrom(random_, kResults)), QString::number(random_.between(1, 20)),
                      c.rep, c.rep});
        }
        rows.flush();
        tx.commit();
    }

    // As the program keeps it with every contact record saved: a customer's last contact date is
    // the day of its newest record.
    void lastContacts()
    {
        // Has to follow contacts(), whose rows it sums up. A customer without a record would match
        // nothing in the join and keep its old date.
        say(QStringLiteral("customer: lastdate"));
        Transaction tx(db_);
        // One grouped pass over the records: on SQLite, which generates without indexes, a
        // subquery per customer would read every record for each.
        db_.exec(QStringLiteral("UPDATE customer SET lastdate = newest.day FROM (SELECT custID, "
                                "MAX(contactdate) AS day FROM contact GROUP BY custID) AS newest "
                                "WHERE newest.custID = customer.custID"));
        tx.commit();
    }

    // Raw data: a fifth of it became customers, a fifth sits in the shared pool.
    void materials()
    {
        const int count = scaled(200000);
        say(QStringLiteral("material: %1").arg(count));
        Transaction tx(db_);
        Inserter rows(db_, QStringLiteral("material"),
                      {QStringLiteral("matlID"), QStringLiteral("namefull"), QStringLiteral("keyman"),
                       QStringLiteral("keytitle"), QStringLiteral("calling"), QStringLiteral("city"),
                       QStringLiteral("province"), QStringLiteral("tel"), QStringLiteral("addr"),
                       QStringLiteral("collectman"), QStringLiteral("collectdate"),
                       QStringLiteral("xsdb"), QStringLiteral("devpman"), QStringLiteral("devpdate"),
                       QStringLiteral("devpstate"), QStringLiteral("devpresult"),
                       QStringLiteral("tocust"), QStringLiteral("handleman")});
        const QDate first = referenceDay().addYears(-3);
        for (int i = 0; i < count; ++i) {
            const Rep& collector = reps_.at(random_.below(int(reps_.size())));
            // One draw from 0 to 99 sorts the row: below 20 converted, 20 to 39 shared, the rest
            // plain. The two flags can therefore never both be set.
            const int kind = random_.below(100);
            // Raw row i becomes customer i, so a customer comes from at most one raw row. Rows
            // past the last customer have nobody to become and are treated as unconverted.
            const bool converted = kind < 20 && i < customers_.size();
            const bool shared = kind >= 20 && kind < 40;
            QString name;
            QString keyman;
            QString tel;
            QString city;
            if (converted) {
                const Customer& c = customers_.at(i);
                name = c.namefull;
                keyman = c.keyman;
                tel = c.tel;
                city = c.city;
            } else {
                // The new name comes from the same set of used names as the customers', so an
                // unconverted row never carries a customer's short name.
                const Region& where = region();
                name = companyName(where, pickFrom(random_, kTrades)).first;
                keyman = personName();
                tel = QStringLiteral("%1-%2").arg(text(where.areaCode)).arg(random_.between(20000000, 59999999));
                city = text(where.city);
            }
            const QDate collected = dayWithin(first, referenceDay());
            const QString developer = shared ? text("共享") : reps_.at(random_.below(int(reps_.size()))).name;
            // devpdate is up to 19 days after collecting for converted rows and NULL otherwise.
            // handleman is filled for shared rows only: the collector in 30 percent of them, else
            // 未有.
            rows.add({i + 1, name, keyman, text(pickFrom(random_, kTitles)),
                      text(pickFrom(random_, kTrades).industry), city, QString(), tel, QString(),
                      collector.name, dateValue(collected), collector.name, developer,
                      converted ? dateValue(collected.addDays(random_.below(20))) : dateValue({}),
                      converted ? text("已联系") : text("未联系"),
                      converted ? text("获得线索") : text("未知线索"),
                      converted ? text("已生成") : QString(),
                      shared ? (random_.chance(30) ? collector.name : text("未有")) : QString()});
        }
        rows.flush();
        tx.commit();
    }

    void opportunitiesAndOrders()
    {
        say(QStringLiteral("opportunity, orders"));
        Transaction tx(db_);
        Inserter opportunities(db_, QStringLiteral("opportunity"),
                               {QStringLiteral("optyID"), QStringLiteral("custID"),
                                QStringLiteral("namefull"), QStringLiteral("nameshort"),
                                QStringLiteral("city"), QStringLiteral("setdate"),
                                QStringLiteral("backdate"), QStringLiteral("lastdate"),
                                QStringLiteral("setman"), QStringLiteral("sellman"),
                                QStringLiteral("lastman"), QStringLiteral("state"),
                                QStringLiteral("sellstep"), QStringLiteral("sellsum"),
                                QStringLiteral("description"), QStringLiteral("xsdb")});
        Inserter orders(db_, QStringLiteral("orders"),
                        {QStringLiteral("orderID"), QStringLiteral("orderno"), QStringLiteral("custID"),
                         QStringLiteral("namefull"), QStringLiteral("nameshort"), QStringLiteral("city"),
                         QStringLiteral("setdate"), QStringLiteral("orderyear"),
                         QStringLiteral("ordermonth"), QStringLiteral("state"),
                         QStringLiteral("moneyback"), QStringLiteral("tlsum"),
                         QStringLiteral("nowman"), QStringLiteral("lastman"),
                         QStringLiteral("salesman"), QStringLiteral("xsdb")});
        qint64 orderId = 0;
        // The two flags are independent, so a customer can give an opportunity, an order, both or
        // neither. Orders are numbered in customer order.
        for (const Customer& c : std::as_const(customers_)) {
            if (c.opportunity) {
                const QDate set = dayWithin(c.devpdate, referenceDay());
                opportunities.add({c.optyID, c.id, c.namefull, c.nameshort, c.city, dateValue(set),
                                   dateValue(set.addDays(random_.between(3, 30))), dateValue(set),
                                   c.rep, c.rep,
                                   random_.chance(20) ? reps_.at(random_.below(int(reps_.size()))).name
                                                      : QString(),
                                   random_.chance(70) ? text("正进行") : text("已结束"),
                                   text(pickFrom(random_, kFollowSteps)),
                                   double(random_.between(1, 500) * 1000),
                                   text(pickFrom(random_, kProducts)), c.rep});
            }
            if (c.closed) {
                const QDate set = dayWithin(c.devpdate, referenceDay());
                ++orderId;
                // The order number is padded to six digits, so order 42 is D000042, and a longer
                // number is not cut. Year and month are taken from the same day as setdate, so
                // statistics by either agree; the month has no leading zero.
                orders.add({orderId, QStringLiteral("D%1").arg(orderId, 6, 10, QLatin1Char('0')), c.id,
                            c.namefull, c.nameshort, c.city, dateValue(set),
                            QString::number(set.year()), QString::number(set.month()),
                            random_.chance(60) ? text("正进行") : text("已结束"),
                            text(random_.chance(50) ? "已回款" : "未回款"),
                            double(random_.between(1, 300) * 1000), c.rep,
                            random_.chance(20) ? reps_.at(random_.below(int(reps_.size()))).name
                                               : QString(),
                            c.rep, c.rep});
            }
        }
        opportunities.flush();
        orders.flush();
        tx.commit();
    }

    // Reminders, messages, hand-over log, each rep's phrases, curve and start page.
    void teamwork()
    {
        say(QStringLiteral("mywarn, sendtext, custchange, per-rep rows"));
        Transaction tx(db_);
        Inserter warn(db_, QStringLiteral("mywarn"),
                      {QStringLiteral("id"), QStringLiteral("tsdate"), QStringLiteral("tstime"),
                       QStringLiteral("tstext"), QStringLiteral("custID"), QStringLiteral("optyID"),
                       QStringLiteral("orderID"), QStringLiteral("namefull"), QStringLiteral("state"),
                       QStringLiteral("xsdb")});
        const int reminders = scaled(10000);
        for (int i = 0; i < reminders; ++i) {
            const Customer& c = customers_.at(random_.below(int(customers_.size())));
            // Up to 30 days either side of the reference day, so there are reminders that are
            // overdue and others still to come.
            warn.add({i + 1, dateValue(dayWithin(referenceDay().addDays(-30), referenceDay().addDays(30))),
                      QStringLiteral("%1:%2").arg(random_.between(8, 17), 2, 10, QLatin1Char('0'))
                          .arg(random_.below(60), 2, 10, QLatin1Char('0')),
                      text("客户跟踪"), c.id, 0, 0, c.namefull,
                      random_.chance(60) ? text("正进行") : text("已结束"), c.rep});
        }
        warn.flush();

        Inserter messages(db_, QStringLiteral("sendtext"),
                          {QStringLiteral("id"), QStringLiteral("senddate"), QStringLiteral("sendtime"),
                           QStringLiteral("sender"), QStringLiteral("inder"),
                           QStringLiteral("sendtitle"), QStringLiteral("sendtext")});
        const int messageCount = scaled(5000);
        for (int i = 0; i < messageCount; ++i) {
            const Rep& from = reps_.at(random_.below(int(reps_.size())));
            messages.add({i + 1, dateValue(dayWithin(referenceDay().addYears(-1), referenceDay())),
                          QStringLiteral("10:%1").arg(random_.below(60), 2, 10, QLatin1Char('0')), from.name,
                          random_.chance(20) ? text("所有人") : reps_.at(random_.below(int(reps_.size()))).name,
                          text("工作通知"), text("请大家及时更新客户跟踪记录。")});
        }
        messages.flush();

        Inserter changes(db_, QStringLiteral("custchange"),
                         {QStringLiteral("id"), QStringLiteral("custID"), QStringLiteral("namefull"),
                          QStringLiteral("nowman"), QStringLiteral("nextman"),
                          QStringLiteral("changestate"), QStringLiteral("changetype"),
                          QStringLiteral("wantman"), QStringLiteral("wantdate"),
                          QStringLiteral("actman"), QStringLiteral("actdate")});
        const int changeCount = scaled(5000);
        for (int i = 0; i < changeCount; ++i) {
            // These log rows stand alone: the customer named in one keeps the nowman that
            // customers() gave it. The rep who asked is also the one who receives, and the manager
            // made in users() is the one who acts.
            const Customer& c = customers_.at(random_.below(int(customers_.size())));
            const QString next = reps_.at(random_.below(int(reps_.size()))).name;
            const QDate day = dayWithin(referenceDay().addYears(-1), referenceDay());
            changes.add({i + 1, c.id, c.namefull, c.rep, next, text("调配"), text("客户"), next,
                         dateValue(day), text("王经理"), dateValue(day)});
        }
        changes.flush();

        Inserter phrases(db_, QStringLiteral("ctcwords"),
                         {QStringLiteral("wordsID"), QStringLiteral("words"), QStringLiteral("xsdb")});
        Inserter curves(db_, QStringLiteral("curve"),
                        {QStringLiteral("curveID"), QStringLiteral("title"), QStringLiteral("xsdb"),
                         QStringLiteral("times2"), QStringLiteral("times3"), QStringLiteral("times4"),
                         QStringLiteral("times5"), QStringLiteral("later")});
        Inserter pages(db_, QStringLiteral("powerwords"),
                       {QStringLiteral("powerID"), QStringLiteral("custfollow"), QStringLiteral("xsdb")});
        qint64 phraseId = 0;
        // As with items, numbering continues after the curves already there, while the phrases and
        // pages begin at 1.
        qint64 curveId = db_.scalar(QStringLiteral("SELECT max(curveID) FROM curve")).toLongLong();
        for (int i = 0; i < reps_.size(); ++i) {
            const Rep& rep = reps_.at(i);
            for (const char* saying : kSayings)
                phrases.add({++phraseId, text(saying), rep.name});
            curves.add({++curveId, text("快速跟进"), rep.name, 1, 2, 4, 7, 14});
            pages.add({i + 1, text("坚持每天多打十个电话!"), rep.name});
        }
        phrases.flush();
        curves.flush();
        pages.flush();
        tx.commit();
    }

    // Hand-over rules: customers from any developer rotate over five reps; raw data by region.
    void rules()
    {
        say(QStringLiteral("hand-over rules"));
        Transaction tx(db_);
        Inserter customerRules(db_, QStringLiteral("flowcust"),
                               {QStringLiteral("id"), QStringLiteral("devpman"),
                                QStringLiteral("field1"), QStringLiteral("city"),
                                QStringLiteral("xsdb")});
        int id = 0;
        // Positions 0, 10, 20, 30 and 40 are the first rep of each group, one for each of the
        // first five regions. The next loop gives the second rep of each group a rule for 其他, so
        // five reps share the remaining regions.
        for (int i = 0; i < 5; ++i)
            customerRules.add({++id, text("全部"), text("地区"), text(kRegions[i].city), reps_.at(i * 10).name});
        for (int i = 0; i < 5; ++i)
            customerRules.add({++id, text("全部"), text("地区"), text("其他"), reps_.at(i * 10 + 1).name});
        customerRules.flush();
        Inserter materialRules(db_, QStringLiteral("flowmaterial"),
                               {QStringLiteral("id"), QStringLiteral("xsdb"), QStringLiteral("city"),
                                QStringLiteral("devpman")});
        // A different table, so its IDs start over. It gets one rule for each region in the table,
        // with a rep drawn at random.
        id = 0;
        for (const Region& r : kRegions)
            materialRules.add({++id, text("全部"), text(r.city), reps_.at(random_.below(int(reps_.size()))).name});
        materialRules.flush();
        tx.commit();
    }

    Database& db_;
    // The single source of chance for the whole run. A second generator, or a draw made only for a
    // message, would change the data that a seed gives.
    Random random_;
    double scale_;
    std::function<void(const QString&)> progress_;
    int totalWeight_ = 0;
    qint64 opportunityCount_ = 0;
    QList<Rep> reps_;
    // The customer with ID n is at position n - 1, the order in which customers() made them.
    // Nothing is added after that step.
    QList<Customer> customers_;
    QSet<quint64> usedNames_; // the short names given, as companyName's keys
};

// SQLite: the connection set for a bulk load while the generator runs, and given back its own
// settings after. The tables fill without their indexes, each built at the end from one sorted
// pass over its table: a million rows inserted into twenty indexes in random order rewrote
// index pages through a small page cache and wrote a hundred gigabytes of temporary files
// before the customers were in.
// The file is a new one that nobody else reads, renamed into place only when complete: it
// needs no rollback journal and no syncs, and the little temporary data stays in memory.
class SqliteBulkLoad {
public:
    // Has to run outside a transaction, because SQLite does not change the journal mode or the
    // sync setting inside one. Indexes without SQL text are those SQLite makes itself for primary
    // keys and unique columns; they cannot be dropped, so the query leaves them out and they are
    // kept up during the load.
    explicit SqliteBulkLoad(Database& db) : db_(db)
    {
        // In the order they were made: where two indexes serve a condition alike, SQLite's
        // planner chooses between them by that order, and the file must plan as the program's
        // own does.
        orb::QueryRows indexes = db_.query(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"));
        QStringList names;
        while (indexes.next()) {
            names.append(indexes.value(0).toString());
            indexes_.append(indexes.value(1).toString());
        }
        // The names are collected and the query closed before the first drop, since SQLite refuses
        // to drop an index while a statement on the connection is still reading.
        indexes.finish();
        for (const QString& name : std::as_const(names))
            db_.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name));
        for (const auto& [pragma, value] : kSettings) {
            const QString name = QString::fromLatin1(pragma);
            saved_.append({name, db_.scalar(QStringLiteral("PRAGMA ") + name).toString()});
            db_.scalar(QStringLiteral("PRAGMA %1 = %2").arg(name, QString::fromLatin1(value)));
        }
    }
    // A copy would hold the same statements, and finishing both would try to create each index
    // twice.
    SqliteBulkLoad(const SqliteBulkLoad&) = delete;
    SqliteBulkLoad& operator=(const SqliteBulkLoad&) = delete;

    qsizetype indexCount() const { return indexes_.size(); }

    // The indexes built, the connection's own settings back (the log last, once the file is
    // complete).
    void finish()
    {
        // Must be called explicitly, as no destructor does it: if the generator throws, the file
        // stays without these indexes and is of no use. The statements run in the order they were
        // saved.
        for (const QString& statement : std::as_const(indexes_))
            db_.exec(statement);
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it)
            db_.scalar(QStringLiteral("PRAGMA %1 = %2").arg(it->first, it->second));
    }

private:
    // The page cache stays the program's: an index build sorts a million keys faster in runs of
    // its size, merged, than in one list the size of a large cache (half the time again).
    static constexpr std::pair<const char*, const char*> kSettings[] = {
        {"journal_mode", "OFF"}, {"synchronous", "OFF"}, {"temp_store", "MEMORY"}};

    Database& db_;
    QStringList indexes_;
    // Names with their former values, in the order they were changed; finish() goes through them
    // backwards.
    QList<std::pair<QString, QString>> saved_;
};

QString valueText(const QVariant& v)
{
    // Comes first, because a null may still carry the date type and would otherwise turn into an
    // empty text. The marker keeps NULL and an empty string apart in the checksum.
    if (v.isNull())
        return QStringLiteral("\\N");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    // 15 significant digits are as many as a double holds for any decimal number, so noise in the
    // last bits does not reach the hash.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

// A fixed day in place of the current one: the dates are counted from it, so a seed gives the same
// rows whenever it runs.
QDate referenceDay()
{
    return QDate(2025, 1, 1);
}

QString benchPassword()
{
    return QStringLiteral("bench");
}

void generate(Database& db, const GeneratorOptions& options,
              const std::function<void(const QString&)>& progress)
{
    if (db.engine() != SqlEngine::SQLite) {
        Generator(db, options, progress).run();
        return;
    }
    SqliteBulkLoad load(db);
    Generator(db, options, progress).run();
    if (progress)
        progress(QStringLiteral("indexes: %1").arg(load.indexCount()));
    load.finish();
}

// Covers chosen columns of four tables, so a change in the orders, for example, does not show in
// the result. Each query sorts by ID, because without an order an engine may return the same rows
// differently and the hash would change.
QByteArray checksum(Database& db)
{
    static const char* const statements[] = {
        "SELECT userID, username, xsdb, add2, add3, new3 FROM users ORDER BY userID",
        "SELECT custID, namefull, nameshort, tel, city, nowman, lastman, step, followstate, "
        "collectdate, lastdate FROM customer ORDER BY custID",
        "SELECT contactID, custID, contactdate, result, xsdb FROM contact ORDER BY contactID",
        "SELECT matlID, namefull, devpman, collectdate, tocust FROM material ORDER BY matlID",
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* statement : statements) {
        orb::QueryRows rows = db.query(QString::fromLatin1(statement));
        const int columns = rows.record().count();
        while (rows.next()) {
            QString line;
            // A tab follows each value, so that neighbours such as 1 and 23 do not read the same
            // as 12 and 3.
            for (int i = 0; i < columns; ++i)
                line += valueText(rows.value(i)) + QLatin1Char('\t');
            hash.addData(line.toUtf8());
        }
    }
    return hash.result().toHex();
}

} // namespace orb::bench
