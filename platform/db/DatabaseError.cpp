/*
 * Builds the two texts a database failure carries: a Portuguese sentence for the user and a
 * technical text with the engine's words and the SQL for the log. The public constructor and
 * ofConnection mask passwords in the statement first, then pass through one private constructor,
 * which asks userText for the sentence and stores the parts. userText picks it from the Oracle
 * code if there is a known one, then from the engine's result code, then from a general phrase. A
 * message joined by comTextoDoMotor skips that choice, because the system has already worded it.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/FalhaArquivoBanco.h"

#include "platform/core/ArquivoInteiro.h"

#include <sqlite3.h>

#include <cerrno>

#include <QRegularExpression>

namespace kavra::db {
namespace {

// A role's password never reaches a log or the technician's text.
QString withoutPasswords(const QString &statement) {
    // Group 1 keeps the keywords and their spacing; group 2 is the password, either quoted, blanks
    // included, or a run of non-blanks. IDENTIFIED BY "a b" becomes IDENTIFIED BY ***.
    static const QRegularExpression password(QStringLiteral(R"((IDENTIFIED\s+BY\s+)("[^"]*"|\S+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // replace changes the string in place, so it works on a copy of the caller's statement.
    QString out = statement;
    return out.replace(password, QStringLiteral("\\1***"));
}

// With code ORA-00001 the first line reads "ORA-00001: " plus the engine's words. The statement is
// not masked here: callers must pass it already through withoutPasswords.
QString technical(const QString &engineMessage, const QString &statement, const QString &oraCode) {
    QString text = oraCode.isEmpty() ? engineMessage : oraCode + u": "_qs + engineMessage;
    if (!statement.isEmpty()) text += u"\nSQL: "_qs + statement.trimmed();
    return text;
}

// Both ends are included; a single code has first equal to last.
struct CodeText {
    int first, last;   // a range of Oracle codes
    const char16_t *text;
};

// Only after the bounded wait for the writer: the statement, and the unit it was part of, stored nothing.
constexpr const char16_t *kOutroGravando =
    u"Outro usuário está gravando no banco de dados e a espera terminou: nada foi gravado. Tente novamente em instantes.";

// userText takes the first row that holds the code, so a new range must not cover a code that has
// its own row further down.
constexpr CodeText kOracleTexts[] = {
    {1, 1, u"Registro duplicado: já existe um registro com esta chave."},
    {54, 54, kOutroGravando},
    {900, 900, u"Instrução SQL inválida."},
    {904, 904, u"Coluna ou função inexistente."},
    {942, 942, u"Tabela ou visão inexistente."},
    {1008, 1008, u"Nem todos os parâmetros da instrução foram informados."},
    {1400, 1400, u"Campo obrigatório não informado."},
    {1722, 1722, u"Número inválido."},
    {1800, 1899, u"Data ou hora inválida: verifique o valor e o formato."},
    {2289, 2289, u"Sequência inexistente."},
    {2291, 2291, u"Registro relacionado não encontrado: verifique os códigos informados."},
    {2292, 2292, u"O registro não pode ser excluído: existem registros que dependem dele."},
    {6550, 6550, u"Procedimento ou função inexistente no servidor."},
    {8002, 8002, u"Sequência ainda sem valor nesta sessão."},
};

// Engine failures with no Oracle counterpart, by the engine's primary code.
struct EngineText {
    int code;
    const char16_t *text;
};

// Keyed by the low byte of a result code, because userText masks off the extended part before
// comparing.
constexpr EngineText kEngineTexts[] = {
    {SQLITE_BUSY, kOutroGravando},
    {SQLITE_LOCKED, kOutroGravando},
    {SQLITE_FULL, u"Espaço em disco insuficiente: o banco de dados não pôde gravar."},
    {SQLITE_IOERR, u"Falha de leitura ou gravação no arquivo do banco de dados."},
    {SQLITE_READONLY, u"O banco de dados não permite gravação."},
    {SQLITE_CORRUPT, u"O arquivo do banco de dados está danificado."},
    {SQLITE_NOTADB, u"O arquivo informado não é um banco de dados."},
    {SQLITE_CANTOPEN, u"Não foi possível abrir o arquivo do banco de dados."},
    {SQLITE_CONSTRAINT, u"A operação viola uma regra de integridade do banco de dados."},
    {SQLITE_TOOBIG, u"Valor grande demais para o banco de dados."},
    {SQLITE_MISMATCH, u"Tipo de dado incompatível com a coluna."},
    {SQLITE_INTERRUPT, u"Operação do banco de dados interrompida."},
};

// Between the system's words and the engine's own in one message.
constexpr const char16_t *kEngineTextMark = u"\n[motor] ";

} // namespace

// userText cuts the message at the first mark, so the system's text must not contain the mark
// itself.
QString comTextoDoMotor(const QString &textoDoSistema, const QString &textoDoMotor) {
    return textoDoSistema + QString::fromUtf16(kEngineTextMark) + textoDoMotor;
}

// Works on the primary code, the low byte, so extended codes share a case. The empty result tells
// the caller that the failure is not a file's.
QString falhaDoArquivo(int engineCode, int systemError, const QString &subject, const QString &file) {
    QString reason;
    switch (engineCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: reason = QStringLiteral("está danificado"); break;
    case SQLITE_READONLY:
        // The moved file is an extended form of SQLITE_READONLY, so the whole code is compared
        // here and not its low byte.
        reason = engineCode == SQLITE_READONLY_DBMOVED
                     ? QStringLiteral("foi apagado ou movido com o programa aberto; feche e abra o programa novamente")
                     : QStringLiteral("não permite gravação: verifique as permissões do arquivo e da sua pasta");
        break;
    case SQLITE_CANTOPEN:
        reason = QStringLiteral("não pôde ser aberto: ") +
                 (systemError ? arquivo::causa(systemError) : QStringLiteral("verifique se a pasta existe e as permissões"));
        break;
    case SQLITE_IOERR:
        // With no system error number, EIO stands in, so the sentence still names a cause.
        reason = QStringLiteral("não pôde ser lido ou gravado: ") + arquivo::causa(systemError ? systemError : EIO);
        break;
    case SQLITE_FULL: reason = QStringLiteral("não pôde ser gravado: não há espaço no disco"); break;
    case SQLITE_PERM:
    case SQLITE_AUTH: reason = QStringLiteral("não pôde ser usado: sem permissão"); break;
    default: return {};
    }
    return subject + u' ' + file + u' ' + reason + u'.';
}

QString DatabaseError::userText(const QString &oraCode, const QString &engineMessage, int engineCode) {
    // Looked for before any code is examined: a marked message shows the system's wording whatever
    // codes came with it.
    const qsizetype mark = engineMessage.indexOf(QString::fromUtf16(kEngineTextMark));
    if (mark >= 0) return engineMessage.left(mark);
    // Anchored to exactly five digits: "ORA-00054" gives 54, and any other shape counts as having
    // no Oracle code.
    static const QRegularExpression codeForm(QStringLiteral(R"(^ORA-(\d{5})$)"));
    const auto m = codeForm.match(oraCode);
    if (m.hasMatch()) {
        const int code = m.captured(1).toInt();
        if (code >= 20000 && code <= 20999) return engineMessage;
        for (const CodeText &t : kOracleTexts)
            if (code >= t.first && code <= t.last) {
                QString text = QString::fromUtf16(t.text);
                // The engine names the column: the user needs it to mend the record.
                static const QRegularExpression column(QStringLiteral(R"(NOT NULL constraint failed: ([A-Za-z0-9_.]+))"));
                // Only for code 1400. From "NOT NULL constraint failed: CLIENTE.NOME" the capture
                // is CLIENTE.NOME, and its last section, NOME, goes into the sentence.
                const auto c = code == 1400 ? column.match(engineMessage) : QRegularExpressionMatch();
                if (c.hasMatch()) text = u"Campo obrigatório não informado: "_qs + c.captured(1).section(u'.', -1) + u'.';
                return text;
            }
    } else if (engineCode == 0 || engineCode == kConnectionLost) {
        return engineMessage;   // the system's own text
    }
    // Also reached by a well-formed Oracle code that has no row in kOracleTexts; the engine's own
    // code then decides.
    for (const EngineText &t : kEngineTexts)
        if ((engineCode & 0xff) == t.code) return QString::fromUtf16(t.text);
    return QStringLiteral("Falha no banco de dados: a operação não foi concluída.");
}

// The statement is masked both for storing and for the technical text, as the private constructor
// keeps what it is given.
DatabaseError::DatabaseError(const QString &engineMessage, const QString &statement, const QString &oraCode,
                             int engineCode)
    : DatabaseError(engineMessage, withoutPasswords(statement), oraCode, engineCode,
                    technical(engineMessage, withoutPasswords(statement), oraCode)) {}

// The user's text travels as the engine message with no Oracle code, and with 0 or kConnectionLost
// as engine code; that pair makes userText return it unchanged.
DatabaseError DatabaseError::ofConnection(const QString &userText, const QString &libraryText,
                                          const QString &statement, bool lost) {
    const QString clean = withoutPasswords(statement);
    return DatabaseError(userText, clean, {}, lost ? kConnectionLost : 0, technical(libraryText, clean, {}));
}

DatabaseError::DatabaseError(const QString &engineMessage, const QString &statement, const QString &oraCode,
                             int engineCode, const QString &technicalText)
    : Exception(userText(oraCode, engineMessage, engineCode), technicalText.toStdString()),
      m_engineMessage(engineMessage), m_statement(statement), m_oraCode(oraCode), m_technical(technicalText),
      m_engineCode(engineCode) {}

} // namespace kavra::db
