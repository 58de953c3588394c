/*
 * Runs a job's recording step and then its display step, turning a lost connection into a warning
 * only when it strikes after a commit of the job's own.
 */
#include "platform/ui/RecordThenShow.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Application.h"

namespace kavra::ui {

std::function<void()> afterRecording;

QString lostAfterRecording(const QString &recorded) {
    return recorded + QStringLiteral("\n\nAviso: a conexão com o servidor do banco de dados foi perdida logo depois "
                                     "da gravação, que está mantida, e o resultado não pôde ser mostrado. "
                                     "Verifique o servidor antes de continuar.");
}

void recordThenShow(db::Database &database, const std::function<bool()> &record, const std::function<void()> &show,
                    const QString &recorded) {
    if (!record()) {
        // A dialog of the job's that met the loss has told the clerk; a
        // refresh would only tell it again.
        if (!database.connection().lost()) show();
        return;
    }
    // Inside a held transaction nothing is final, so show runs outside the try and a lost
    // connection leaves as an exception; afterRecording is not called here.
    if (database.connection().holdsTransaction()) {
        show();
        return;
    }
    try {
        if (afterRecording) afterRecording();
        show();
    } catch (const db::DatabaseError &e) {
        // A database error with the connection still up is a real failure of show and goes on to
        // the caller.
        if (!e.connectionLost()) throw;
        Application::instance().dialogs().warning(lostAfterRecording(recorded));
    }
}

} // namespace kavra::ui
