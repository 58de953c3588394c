#pragma once
#include <QString>

#include <functional>

namespace kavra::db {
class Database;
}

namespace kavra::ui {

// What the clerk reads when the connection to the server was lost after a
// job committed its work: `recorded` (the job's own success text) first, the
// loss after it as a warning. The work stays: the commit had landed.
QString lostAfterRecording(const QString &recorded);

// A clerk's job in two steps: `record` writes and commits the work and
// returns whether it recorded anything (false: the clerk gave up); `show`
// reads it back or refreshes the screen. Once `record` committed, a
// connection lost in `show` is no failure of the job: the clerk is told
// lostAfterRecording(recorded) in a warning, never in an error box (the
// library's own words are in the server connection's log). Lost in
// `record`, before or at its commit, nothing was recorded and the loss is
// the error it is, told once (a job that gave up on a lost connection
// is not shown again); so too inside a transaction a wizard holds on
// `database`, which commits nothing until the wizard ends.
void recordThenShow(db::Database &database, const std::function<bool()> &record, const std::function<void()> &show,
                    const QString &recorded);

// Called once a job recorded, before it shows: where a test cuts the
// connection. Empty in the program.
extern std::function<void()> afterRecording;

} // namespace kavra::ui
