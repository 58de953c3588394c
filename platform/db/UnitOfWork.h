#pragma once
#include <functional>

namespace kavra::db {

class Database;

// Runs `work` as one unit on the database: all of it or none.
// - With no transaction open it starts one and commits it at the end (or
//   rolls it back on any error); `keepOpen` leaves it open instead, for a
//   caller that ends it later (a goods return).
// - Inside a caller's open transaction the work sits in a savepoint: a failure
//   undoes only this work, and the caller's transaction is neither committed
//   nor rolled back.
void runAsUnit(Database &database, const std::function<void()> &work, bool keepOpen = false);

} // namespace kavra::db
