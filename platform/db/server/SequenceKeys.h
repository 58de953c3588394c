#pragma once
#include "platform/db/Connection.h"

namespace kavra::db::server {

// The key column each sequence feeds.
struct SequenceKey {
    const char *sequence;   // its name in KAVRA_SEQUENCE
    const char *table;      // SCHEMA.TABLE
    const char *column;
};
const std::vector<SequenceKey> &sequenceKeys();

// Moves every sequence whose last value handed out is behind the highest key
// of its table up to that key, with a line in the log for each when `logged`;
// returns how many moved. A file loaded with rows by other means (the demo,
// an older version) would otherwise hand out keys that are taken; keys the
// sequence handed out itself move nothing.
int alignSequences(Connection &connection, bool logged = true);

} // namespace kavra::db::server
