#pragma once

namespace orb {

// The two database engines the program runs on.
enum class SqlEngine { SQLite, PostgreSQL };

} // namespace orb
