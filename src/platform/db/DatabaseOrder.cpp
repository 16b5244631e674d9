#include "platform/db/DatabaseOrder.h"

#include "platform/db/SqliteHandle.h"

#include <QSqlDatabase>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <iterator>

#include <vector>

namespace orb {

namespace {

// The collator QCollator makes for zh_CN ignoring case: ICU's, at secondary strength, with
// normalisation, without numeric or punctuation handling.
UCollator* openPinyinCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh_CN", &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

void orbSortKeyOfValue(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        // Numbers order as numbers, nulls first, as the loaded list orders them.
        sqlite3_result_value(context, value);
        return;
    }
    auto* collator = static_cast<UCollator*>(sqlite3_user_data(context));
    // The text as the database holds it (UTF-8), turned into UTF-16 here without an allocation
    // for the usual short value.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int32_t bytes = sqlite3_value_bytes(value);
    UChar shortText[256];
    std::vector<UChar> longText;
    UChar* text = shortText;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8Lenient(shortText, int32_t(std::size(shortText)), &length, utf8, bytes, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        longText.resize(size_t(length));
        status = U_ZERO_ERROR;
        u_strFromUTF8Lenient(longText.data(), length, &length, utf8, bytes, &status);
        text = longText.data();
    }
    uint8_t small[256];
    int32_t needed = ucol_getSortKey(collator, text, length, small, int32_t(sizeof small));
    if (needed <= int32_t(sizeof small)) {
        sqlite3_result_blob(context, small, needed, SQLITE_TRANSIENT);
        return;
    }
    std::vector<uint8_t> large(static_cast<size_t>(needed));
    needed = ucol_getSortKey(collator, text, length, large.data(), needed);
    sqlite3_result_blob(context, large.data(), needed, SQLITE_TRANSIENT);
}

void closePinyinCollator(void* collator)
{
    ucol_close(static_cast<UCollator*>(collator));
}

} // namespace

bool installSqliteSortKey(const QSqlDatabase& connection)
{
    return installSqliteSortKey(sqliteHandle(connection));
}

bool installSqliteSortKey(sqlite3* sqlite)
{
    if (!sqlite)
        return false;
    UCollator* collator = openPinyinCollator();
    if (!collator)
        return false;
    // The connection owns the collator from here on, also when it refuses the function.
    return sqlite3_create_function_v2(sqlite, "orb_sortkey", 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, collator,
                                      orbSortKeyOfValue, nullptr, nullptr, closePinyinCollator)
        == SQLITE_OK;
}

QString databaseSortExpression(SqlEngine engine, const QString& column, bool text)
{
    if (engine == SqlEngine::SQLite)
        return QStringLiteral("orb_sortkey(%1)").arg(column);
    if (!text)
        return column;
    // The server's ICU pinyin order; case is taken out before it compares.
    return QStringLiteral("lower(%1 COLLATE \"zh-Hans-CN-x-icu\")").arg(column);
}

} // namespace orb
