/*
 * Writes a bank payment file under a temporary name, publishes it without replacing an existing
 * file, and checks its lines against the bank's layout. The calling thread fills a buffer that
 * goes through a bounded queue to a writer thread, which feeds the written bytes to a digest and a
 * compact record of the lines. Calls run AssignFile, Rewrite, WriteLine, CloseFile, then Publica
 * and RemoveTemporario, or Descarta to give up. VerificaArquivoRemessa reads the line record
 * through the global ArquivoRemessa, so it belongs after CloseFile. The name routines build
 * fixed-width capital fields, by table where they can.
 */
#include "remittance/RemessaRotinas.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

TArquivoRemessa ArquivoRemessa;
double QtdeRegistrosDetalhe = 0;
// Raised to 1 by falha and not lowered by the check itself, so a 1 left from an earlier run would
// still read as a failure.
int ErroArquivoRemessa = 0;

namespace {

// A threshold, not a ceiling: the buffer is handed over only once it holds at least 65536 bytes,
// so a block can exceed this by the last piece added.
constexpr qsizetype kBlock = 1 << 16;
constexpr size_t kBlocosAtras = 4;   // blocks of lines waiting for the disk, at most

[[noreturn]] void falhaEtapa(kavra::arquivo::Etapa etapa, const QString &path, int erro) {
    throw kavra::Exception(kavra::arquivo::mensagemFalha(etapa, path, erro));
}

// A test's planted failure of a step, as the system would report it.
int plantada(kavra::arquivo::Etapa etapa, const QString &path) {
    return kavra::arquivo::falhaPlantada ? kavra::arquivo::falhaPlantada(etapa, path) : 0;
}

QByteArray nativo(const QString &path) { return QFile::encodeName(path); }

// The folder's entries reach the disk, not only the file's bytes.
void sincronizaPasta(const QString &path) {
    // Best effort: a folder that cannot be opened goes unsynced and raises no error, because by
    // then the name has already changed.
    const int fd = ::open(nativo(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

TArquivoRemessa::~TArquivoRemessa() {
    // The writer must be joined before its descriptor closes, and destroying a std::thread that is
    // still joinable would end the program. The temporary file is not unlinked here; Descarta and
    // RemoveTemporario do that.
    TerminaGravacao(false);
    if (m_fd >= 0) ::close(m_fd);
}

void TArquivoRemessa::AssignFile(const QString &path) {
    // An unfinished file is discarded first, while m_temporario still holds its name.
    if (m_fd >= 0) Descarta();
    m_path = path;
    const QFileInfo destino(path);
    // The temporary stays in the destination's folder, since a link or rename cannot cross file
    // systems. For "/out/PAG.TXT" the prefix kept is "/out/" and the result looks like
    // "/out/.PAG.TXT.4711-9f3c.tmp"; process id and random number keep two runs apart.
    m_temporario = path.left(path.size() - destino.fileName().size()) + u'.' + destino.fileName() + u'.' +
                   QString::number(::getpid()) + u'-' +
                   QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".tmp");
    m_publicado = false;
}

// Starts a new file under the name AssignFile chose. The digest, the queue and the cleared failure
// must be in place before the thread starts, since the thread uses them at once. If the open
// fails, m_aberto stays unset and no thread exists.
void TArquivoRemessa::Rewrite() {
    if (m_fd >= 0) Descarta();
    m_buffer.clear();
    m_linhas.Reinicia();
    m_resumo.emplace();
    m_publicado = false;
    if (const int erro = plantada(kavra::arquivo::Etapa::Abrir, m_path))
        falhaEtapa(kavra::arquivo::Etapa::Abrir, m_path, erro);
    // O_EXCL makes the open fail when the name is already taken, instead of writing over
    // somebody's file.
    m_fd = ::open(nativo(m_temporario).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // The temporary name is ours alone: the clerk knows the file by its final one.
    if (m_fd < 0) falhaEtapa(kavra::arquivo::Etapa::Abrir, m_path, errno);
    m_aberto = true;
    m_falhaGravacao = nullptr;
    m_blocos.emplace(kBlocosAtras);
    m_gravador = std::thread([this] {
        std::string bloco;
        try {
            while (m_blocos->take(bloco)) GravaBloco(bloco);
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is kept for
            // TerminaGravacao to rethrow after the join. Abandoning the queue keeps the calling
            // thread from waiting on a writer that has stopped.
            m_falhaGravacao = std::current_exception();
            m_blocos->abandon(m_falhaGravacao);
        }
    });
}

void TArquivoRemessa::WriteLine(const QString &line) {
    // Room is reserved for one byte per UTF-16 unit, as cp1252 is a single-byte encoding. The line
    // end is already in place when the text is encoded in front of it.
    kavra::cp1252::encodeInto(line, AcrescentaLinha(line.size()));
}

// A full block goes to the writer before the next line is added, once the
// line before is complete.
char *TArquivoRemessa::AcrescentaLinha(qsizetype Tamanho) {
    char *linha = AcrescentaBytes(Tamanho + 2);
    linha[Tamanho] = '\r';
    linha[Tamanho + 1] = '\n';
    return linha;
}

// Returns a pointer into m_buffer that holds only until the next addition, which may hand the
// buffer over or move it. The size is tested before growing: at 65400 bytes a 242-byte line still
// goes in, making 65642, and the following call flushes.
char *TArquivoRemessa::AcrescentaBytes(qsizetype Tamanho) {
    if (!m_aberto) throw kavra::Exception(QStringLiteral("Arquivo de remessa não está aberto."));
    if (qsizetype(m_buffer.size()) >= kBlock) flush();
    const size_t em = m_buffer.size();
    m_buffer.resize(em + size_t(Tamanho));
    return m_buffer.data() + em;
}

// Hands the lines buffered to the writer, and gets an empty block back.
void TArquivoRemessa::flush() {
    if (!m_buffer.empty() && !m_blocos->put(m_buffer))
        throw kavra::Exception(QStringLiteral("Erro ao gravar o arquivo ") + m_path);
}

// Runs on the writer thread. A write may accept only part of the block, so the loop goes on from
// the first byte not yet taken.
void TArquivoRemessa::GravaBloco(const std::string &Bloco) {
    const char *p = Bloco.data();
    qsizetype falta = qsizetype(Bloco.size());
    if (const int erro = plantada(kavra::arquivo::Etapa::Gravar, m_path))
        falhaEtapa(kavra::arquivo::Etapa::Gravar, m_path, erro);
    while (falta > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(falta));
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same write is
            // simply repeated.
            if (errno == EINTR) continue;
            falhaEtapa(kavra::arquivo::Etapa::Gravar, m_path, errno);
        }
        // Only the n bytes the system accepted are counted, so after a partial write or a failure
        // the digest and the line record still match what was written.
        m_resumo->addData(QByteArrayView(p, n));
        m_linhas.Acrescenta(p, n);
        p += n;
        falta -= n;
    }
}

void TArquivoRemessa::TerminaGravacao(bool Todos) {
    if (!m_gravador.joinable()) return;
    if (Todos) m_blocos->close();
    else m_blocos->abandon();
    // The join comes before the reset because the writer uses m_blocos until it ends. After it,
    // m_falhaGravacao, the digest and the line record can be read without locking.
    m_gravador.join();
    m_blocos.reset();
    // The failure is rethrown only on the closing path; the destructor and Libera pass false and
    // must not throw for a file being given up.
    if (Todos && m_falhaGravacao) std::rethrow_exception(m_falhaGravacao);
}

void TArquivoRemessa::CloseFile() {
    if (!m_aberto) return;
    // Cleared first, so a second call returns at once even when this one fails. The descriptor
    // stays open, which Publica asserts.
    m_aberto = false;
    try {
        flush();
    } catch (...) {
        // The writer must be stopped and joined even when the last block cannot be handed over.
        TerminaGravacao(false);
        throw;
    }
    TerminaGravacao(true);
    if (const int erro = plantada(kavra::arquivo::Etapa::Fechar, m_path))
        falhaEtapa(kavra::arquivo::Etapa::Fechar, m_path, erro);
    // The bytes are forced to disk before Publica can give the file its final name, so that name
    // does not appear ahead of its contents.
    if (::fsync(m_fd) != 0) falhaEtapa(kavra::arquivo::Etapa::Fechar, m_path, errno);
}

void LinhasGravadas::Reinicia() { *this = LinhasGravadas(); }

namespace {

// A line's shape as one number: its length and its first three bytes (fewer
// on a shorter line, which its length tells).
quint64 chaveFormato(const char *linha, qsizetype tamanho) {
    // The length sits above bit 24 and the three bytes below it. A 240-byte line starting with
    // "001" gives 0xF0303031: 0xF0 is 240, then 0x30, 0x30, 0x31. Formatos unpacks the key with
    // the same shifts.
    quint64 chave = quint64(tamanho) << 24;
    for (qsizetype i = 0; i < 3 && i < tamanho; ++i) chave |= quint64(uchar(linha[i])) << (16 - 8 * i);
    return chave;
}

// The next CR or LF in [p, fim), or fim. `cr` and `lf` remember where each
// was last found (null: not yet searched; fim: none left), so every byte is
// searched once per kind.
const char *fimDaLinha(const char *p, const char *fim, const char *&cr, const char *&lf) {
    if (!cr || cr < p) {
        cr = static_cast<const char *>(std::memchr(p, '\r', size_t(fim - p)));
        if (!cr) cr = fim;
    }
    if (!lf || lf < p) {
        lf = static_cast<const char *>(std::memchr(p, '\n', size_t(fim - p)));
        if (!lf) lf = fim;
    }
    return std::min(cr, lf);
}

} // namespace

// Receives a finished line without its CR or LF and keeps only what the checks need: copies of the
// first two lines, the count, and where each new shape first appeared.
void LinhasGravadas::FechaLinha(const char *Linha, qsizetype Tamanho) {
    if (m_quantidade == 0) m_primeira = QByteArray(Linha, Tamanho);
    else if (m_quantidade == 1) m_segunda = QByteArray(Linha, Tamanho);
    const quint64 chave = chaveFormato(Linha, Tamanho);
    // Files tend to hold long runs of one shape, so comparing with the previous key spares a hash
    // lookup for each line of a run.
    if (chave != m_ultimoFormato) {
        m_ultimoFormato = chave;
        // QHash::insert would overwrite an existing value; testing first keeps the index of the
        // earliest line with this shape.
        if (!m_formatos.contains(chave)) m_formatos.insert(chave, m_quantidade);
    }
    ++m_quantidade;
}

// Splits the written bytes into lines, wherever the chunks happen to be cut. CR, LF and the pair
// CR LF each end one line; text with no end yet waits in m_atual for the next chunk.
void LinhasGravadas::Acrescenta(const char *Dados, qsizetype Tamanho) {
    const char *fim = Dados + Tamanho;
    const char *p = Dados;
    // The previous chunk ended in CR and its line is already closed. With "A\r" followed by "\nB",
    // this LF completes that ending and must not create an empty line.
    if (m_crPendente && p < fim) {
        m_crPendente = false;
        if (*p == '\n') {
            ++p;
            ++m_lfs;
        }
    }
    const char *cr = nullptr, *lf = nullptr;
    const char *ultima = nullptr;   // the last line ended in this chunk, when it lies wholly in it
    qsizetype tamanhoUltima = 0;
    while (p < fim) {
        const char *q = fimDaLinha(p, fim, cr, lf);
        if (q == fim) {
            m_atual.append(p, q - p);
            break;
        }
        if (m_atual.isEmpty()) {
            FechaLinha(p, q - p);
            ultima = p;
            tamanhoUltima = q - p;
        } else {
            // A line begun by an earlier write ends here.
            m_atual.append(p, q - p);
            FechaLinha(m_atual.constData(), m_atual.size());
            // The finished line becomes the last one without a copy. Clearing ultima stops the
            // copy after the loop from replacing it with an older line of this chunk.
            m_ultima.swap(m_atual);
            m_atual.resize(0);
            ultima = nullptr;
        }
        if (*q == '\r') {
            // Whether an LF follows cannot be known until the next chunk arrives, so the question
            // is left to the test at the top.
            if (q + 1 == fim) m_crPendente = true;
            else if (q[1] == '\n') ++q;
        }
        if (*q == '\n') ++m_lfs;
        p = q + 1;
    }
    if (Tamanho > 0) {
        m_algumByte = true;
        m_ultimoByte = fim[-1];
    }
    if (ultima) {
        // Copied once per chunk rather than once per line, and needed because Dados belongs to the
        // caller and may be reused after this call.
        m_ultima.resize(tamanhoUltima);
        std::memcpy(m_ultima.data(), ultima, size_t(tamanhoUltima));
    }
}

// Only the first, second and last lines are kept: another valid index gives an empty string, just
// like one out of range. The unfinished line is tested first because m_primeira and m_segunda are
// filled only when a line ends.
QString LinhasGravadas::Linha(qint64 Indice) const {
    const qint64 total = Quantidade();
    if (Indice < 0 || Indice >= total) return {};
    if (Indice == total - 1 && !m_atual.isEmpty()) return kavra::cp1252::decode(m_atual);
    if (Indice == 0) return kavra::cp1252::decode(m_primeira);
    if (Indice == 1) return kavra::cp1252::decode(m_segunda);
    if (Indice == total - 1) return kavra::cp1252::decode(m_ultima);
    return {};
}

QList<LinhasGravadas::Formato> LinhasGravadas::Formatos() const {
    // Works on a copy so that an unfinished last line can be included, under the index it would
    // receive, without altering the record. The list comes out in hash order, so callers must
    // compare the primeira values themselves.
    QHash<quint64, qint64> formatos = m_formatos;
    if (!m_atual.isEmpty()) {
        const quint64 chave = chaveFormato(m_atual.constData(), m_atual.size());
        if (!formatos.contains(chave)) formatos.insert(chave, m_quantidade);
    }
    QList<Formato> lista;
    for (auto it = formatos.cbegin(); it != formatos.cend(); ++it) {
        const qsizetype tamanho = qsizetype(it.key() >> 24);
        QByteArray inicio;
        // The cast to char keeps the low eight bits, dropping the length and the earlier bytes:
        // 0xF0303031 gives back "001".
        for (qsizetype i = 0; i < 3 && i < tamanho; ++i) inicio += char(it.key() >> (16 - 8 * i));
        lista.append({tamanho, inicio, it.value()});
    }
    return lista;
}

QString TArquivoRemessa::Resumo() const {
    return m_resumo ? m_resumo->hexResult() : QString();
}

// Gives the closed file its final name. False means just that the name is already taken; other
// failures throw. After a link both names point to the same bytes, until RemoveTemporario drops
// the temporary one; after a rename only the final name remains.
bool TArquivoRemessa::Publica() {
    assert(m_fd >= 0 && !m_aberto);
    const QByteArray de = nativo(m_temporario), para = nativo(m_path);
    if (const int erro = plantada(kavra::arquivo::Etapa::Renomear, m_path))
        falhaEtapa(kavra::arquivo::Etapa::Renomear, m_path, erro);
    // A hard link fails when the name exists; where the file system has no
    // links, a rename that refuses to replace does the same.
    if (::link(de.constData(), para.constData()) != 0) {
        // Saved before another call can change errno. A link error other than EEXIST is not
        // reported: the rename is tried and its own errno decides.
        const int erro = errno;
        if (erro == EEXIST) return false;
        if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) return false;
            falhaEtapa(kavra::arquivo::Etapa::Renomear, m_path, errno);
        }
    }
    m_publicado = true;
    sincronizaPasta(m_path);
    return true;
}

void TArquivoRemessa::RemoveTemporario() {
    // The unlink also fails, harmlessly, when Publica renamed the file and the temporary name is
    // gone; the folder is synced only after a real removal.
    if (::unlink(nativo(m_temporario).constData()) == 0) sincronizaPasta(m_temporario);
}

void TArquivoRemessa::Descarta() {
    // Unlinking while the descriptor is open is allowed: the writer may still be adding to the now
    // nameless file until Libera joins it. Once published, the temporary name is left to
    // RemoveTemporario.
    if (!m_publicado) ::unlink(nativo(m_temporario).constData());
    Libera();
}

void TArquivoRemessa::Libera() {
    m_aberto = false;
    // Must precede the close, or the writer could write to a descriptor that is closed or already
    // reused. The digest and the line record are left untouched and stay readable.
    TerminaGravacao(false);
    m_buffer.clear();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Reads the file back from disk in blocks and returns its SHA-256 in hexadecimal. An empty string
// means it could not be opened or read; an empty file still yields the digest of zero bytes.
QString ResumoDoArquivo(const QString &path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return {};
    kavra::Sha256 resumo;
    QByteArray bloco(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 lidos = in.read(bloco.data(), bloco.size());
        if (lidos < 0) return {};
        if (lidos == 0) break;
        resumo.addData(bloco.constData(), size_t(lidos));
    }
    return resumo.hexResult();
}

void GravaLogRemessaPagfor(TF_Enviar_Pagamento_Banco_Senha &, const QString &Mensagem, double Sequencial,
                           double Codigo, double Execucao) {
    kavra::db::Query q(QStringLiteral("Data_Base"));
    // The block's COMMIT would end the caller's transaction: inside one, the
    // row is left to it.
    if (q.database()->inTransaction()) {
        q.sql().add(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR(SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "));
        q.sql().add(QStringLiteral(" VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM, :EXECUCAO) "));
    } else {
        q.sql().add(QStringLiteral("Begin "));
        q.sql().add(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR(SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "));
        q.sql().add(QStringLiteral(" VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM, :EXECUCAO); "));
        q.sql().add(QStringLiteral(" COMMIT; "));
        q.sql().add(QStringLiteral("End; "));
    }
    // Both forms of the statement use the same four parameter names, so one set of bindings serves
    // either.
    q.paramByName(QStringLiteral("sequencial")).setAsFloat(Sequencial);
    q.paramByName(QStringLiteral("codigo")).setAsFloat(Codigo);
    q.paramByName(QStringLiteral("mensagem")).setAsString(Mensagem);
    q.paramByName(QStringLiteral("execucao")).setAsFloat(Execucao);
    q.execSql();
}

namespace {

// Shows the message and marks the file as bad, but does not stop the check. One run can therefore
// show several messages, and a caller that must stop has to return itself.
void falha(const QString &mensagem) {
    kavra::ui::Application::instance().dialogs().information(mensagem);
    ErroArquivoRemessa = 1;
}

// Positions from..to (1-based) of a line; blanks past its end do not exist.
QString trecho(const QString &line, int from, int to) { return line.mid(from - 1, to - from + 1); }

// Positions read as a whole number; nothing when they are not one.
std::optional<qint64> numero(const QString &line, int from, int to) {
    bool ok = false;
    // Blanks around the digits are accepted, but a blank field or one past the end of a short line
    // is not a number and gives nullopt.
    const qint64 v = trecho(line, from, to).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Compares by value, so "001" equals 1; a field that is not a number equals nothing.
bool igual(const QString &line, int from, int to, qint64 expected) {
    const auto v = numero(line, from, to);
    return v && *v == expected;
}

// Past the end of the line a null character is returned, which differs from any digit the checks
// look for, so a short or absent line fails.
QChar posicao(const QString &line, int pos) { return pos <= line.size() ? line.at(pos - 1) : QChar(); }

// Expected length of a line (0: none fits, -1: not measured).
int tamanhoEsperado(int banco, const QString &leiaute, const QString &line) {
    if (banco == 1) return 240;
    if (banco == 237 && leiaute == u"CNAB 500") return 500;
    if (banco == 237 && leiaute == u"CNAB 240") return 240;
    if (banco == 341 || banco == 356 || banco == 399) return 240;
    if (banco == 409) return 320;
    if (banco == 33 || banco == 756) return 240;
    // Stands before the test for 745 so that this bank, when it uses the 240 layout, is not
    // measured by the PAY and TRL lengths.
    if (leiaute == u"CNAB 240") return 240;
    if (banco == 745) {
        if (line.startsWith(u"PAY")) return 600;
        if (line.startsWith(u"TRL")) return 100;
        return -1;
    }
    if (leiaute == u"CNAB 320") return 320;
    if (leiaute == u"CNAB 400") return 400;
    if (leiaute == u"CNAB 500") return 500;
    if (leiaute == u"CNAB 600") return 600;
    // An unknown layout expects length 0, so the first non-empty line is reported as wrong.
    return 0;
}

} // namespace

// Bank and layout come from the current row of Q_Pagamento, so the query must be positioned on the
// remittance being checked.
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, TF_Enviar_Pagamento_Banco &Envio) {
    VerificaArquivoRemessa(Senha, int(Envio.Q_Pagamento->fieldByName(QStringLiteral("codigo_banco")).asInteger()),
                           Envio.Q_Pagamento->fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString());
}

// Checks the record of lines kept while writing, without rereading the file. A header fault ends
// the check; other faults add up, each through falha. The totals at the end are compared as text
// with two decimals, so tiny binary differences between sums do not count as errors.
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, int Banco, const QString &Leiaute) {
    const LinhasGravadas &linhas = ArquivoRemessa.Linhas();
    // Selects the banks whose first two lines are checked as file and batch headers. Others, such
    // as 33 and 756, get the length tests and the closing tests on detail count and total value.
    const bool cnab240 = Banco == 1 || (Banco == 237 && Leiaute == u"CNAB 240") || Banco == 341 || Banco == 356 ||
                         Banco == 399;
    const bool cnab500 = Banco == 237 && Leiaute == u"CNAB 500";

    // Line lengths: the first wrong one is told, the other tests still run.
    // Lines of one shape all pass or all fail, so the first of each is enough.
    qint64 errada = -1;
    for (const LinhasGravadas::Formato &f : linhas.Formatos()) {
        const int esperado = tamanhoEsperado(Banco, Leiaute, kavra::cp1252::decode(f.inicio));
        if (esperado >= 0 && f.tamanho != esperado && (errada < 0 || f.primeira < errada)) errada = f.primeira;
    }
    if (errada >= 0)
        falha(QStringLiteral("Arquivo com erro na linha ") + QString::number(errada + 1) +
              QStringLiteral(" (Tamanho inválido).") + u'\r' + QStringLiteral("Tente gerá-lo novamente!"));

    // Header: a fault here ends the check.
    const QString primeira = linhas.Linha(0);
    if (cnab240) {
        if (!igual(primeira, 1, 3, Banco) || posicao(primeira, 8) != u'0') {
            falha(QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"));
            return;
        }
        const QString segunda = linhas.Linha(1);
        // If the file has a single line, segunda is empty and this test fails as well.
        if (!igual(segunda, 1, 3, Banco) || posicao(segunda, 8) != u'1') {
            falha(QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!"));
            return;
        }
    } else if (cnab500) {
        if (posicao(primeira, 1) != u'0' || !igual(primeira, 495, 500, 1)) {
            falha(QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"));
            return;
        }
    } else if (Banco == 409) {
        if (posicao(primeira, 1) != u'0' || !igual(primeira, 315, 320, 1)) {
            falha(QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!"));
            return;
        }
    }

    // Trailer.
    const qint64 total = linhas.Quantidade();
    const QString ultima = linhas.Linha(total - 1);
    const QString finalFaltando =
        QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
    const QString trailerLinha = QStringLiteral("Problemas com o registro Trailler(linha ") + QString::number(total) +
                                 QStringLiteral(")! Tente gerá-lo novamente!");
    const QString faltandoLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");
    if (Banco == 1 || Banco == 399) {
        if (posicao(ultima, 8) != u'9') falha(finalFaltando);
    } else if ((Banco == 237 && Leiaute == u"CNAB 240") || Banco == 341 || Banco == 356) {
        if (posicao(ultima, 8) != u'9') falha(trailerLinha);
    } else if (cnab500) {
        // The last line carries its own sequence number, which must equal the number of lines: a
        // 12-line file has to end with 000012 in positions 495 to 500.
        if (posicao(ultima, 1) != u'9') falha(finalFaltando);
        else if (!igual(ultima, 495, 500, total)) falha(faltandoLinhas);
    } else if (Banco == 409) {
        if (posicao(ultima, 1) != u'9') falha(trailerLinha);
        else if (!igual(ultima, 315, 320, total)) falha(faltandoLinhas);
    } else if (Banco == 745 && Leiaute != u"CNAB 240") {
        if (!ultima.startsWith(u"TRL")) falha(trailerLinha);
        else {
            const auto pagamentos = numero(ultima, 4, 18);
            // Positions 4 to 18 hold a count that leaves out the trailer itself, so 10 there
            // requires 11 lines.
            if (!pagamentos || *pagamentos + 1 != total) falha(faltandoLinhas);
        }
    }

    // Detail count.
    const QString quantidade = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,") + u'\r' +
                               QStringLiteral("não confere com a quantidade gerada!");
    if (Banco == 1) {
        if (Senha.QtdeRegistrosArquivo - Senha.QtdeRegistrosControle != QtdeRegistrosDetalhe)
            falha(QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,") + u'\r' +
                  QStringLiteral("não confere com a quantidade gerada!"));
    } else if (cnab240) {
        if (Senha.QtdeRegistrosArquivo - Senha.QtdeRegistrosControle != QtdeRegistrosDetalhe) falha(quantidade);
    } else if (cnab500) {
        // The file header and the trailer are not details: 12 lines must match a count of 10.
        if (total - 2 != QtdeRegistrosDetalhe) falha(quantidade);
    } else if (Banco == 409) {
        if (Senha.QtdeRegistrosArquivo + Senha.QtdeRegistrosControle != QtdeRegistrosDetalhe) falha(quantidade);
    }
    // A file that pays nothing is never sent.
    if (QtdeRegistrosDetalhe <= 0)
        falha(QStringLiteral("O arquivo não contém nenhum título/lançamento a pagar! Tente gerá-lo novamente!"));

    // Total.
    if (kavra::ptbr::formatFloat(QStringLiteral("0.00"), Senha.ValorTotalGerado) !=
        kavra::ptbr::formatFloat(QStringLiteral("0.00"), Senha.ValorTotalPagamento))
        falha(QStringLiteral("O Valor Total a Pagar não confere com a soma ") + u'\r' +
              QStringLiteral("dos valores de pagamento de cada título!"));
}

namespace {

// Each Latin-1 character as the two routines turn it, taken from the text
// routines themselves; 0 where a character does not stay one character
// (or is NUL), so the text takes the general path.
struct NomesLatin1 {
    char16_t maiusculaSemAcento[256];   // NomeCampo
    char16_t semAcentoMaiuscula[256];   // NomeCampoAcc
    // Whether a table gives printable ASCII its capital, as a record can
    // write it a block at a time.
    bool asciiEmMaiusculas[2] = {true, true};
    NomesLatin1() {
        // A result that is not exactly one character becomes 0, the mark that sends the text to
        // the general path.
        const auto um = [](const QString &s) { return s.size() == 1 ? s.at(0).unicode() : char16_t(0); };
        for (char16_t c = 0; c < 256; ++c) {
            const QString s(QChar{c});
            // A letter the bank spells as two (Æ) takes the general path.
            const bool soletrada = SoletraLetras(s).size() != 1;
            maiusculaSemAcento[c] = soletrada ? char16_t(0) : um(RemoveAcentos(s.toUpper()));
            semAcentoMaiuscula[c] = soletrada ? char16_t(0) : um(RemoveAcentos(s).toUpper());
        }
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            const char16_t maiuscula = c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
            // One printable character that departs from plain capitals turns the block-wise route
            // off for this table, leaving the other table's flag alone.
            asciiEmMaiusculas[0] = asciiEmMaiusculas[0] && maiusculaSemAcento[c] == maiuscula;
            asciiEmMaiusculas[1] = asciiEmMaiusculas[1] && semAcentoMaiuscula[c] == maiuscula;
        }
    }
};

const NomesLatin1 &nomesLatin1() {
    // Built on first use, once even if several threads arrive together, and alive until the
    // program ends; PorTabela holds references into it.
    static const NomesLatin1 tabela;
    return tabela;
}

// A character through one of the tables; 0 (refused) beyond Latin-1.
struct PorTabela {
    const char16_t (&tabela)[256];
    bool asciiEmMaiusculas;
    char16_t operator()(char16_t c) const { return c < 256 ? tabela[c] : char16_t(0); }
};

// Spelt out and in capitals before the cut: a letter that is two (ß, ﬁ)
// or whose capital is must not lengthen the field once it has its width.
QString NomeCampoGeral(const QString &S, int N) {
    return RemoveAcentos(CompletaEspacosDireita(Primeiros(SoletraLetras(S).toUpper(), N), N));
}
// Accents come off before the capitals here, the reverse of NomeCampoGeral, and both steps precede
// the cut, so a change in length cannot alter the final width.
QString NomeCampoAccGeral(const QString &S, int N) {
    return CompletaEspacosDireita(Primeiros(RemoveAcentos(SoletraLetras(S)).toUpper(), N), N);
}
using Geral = QString (*)(const QString &, int);

// Both routines in one pass over the first N characters where the table
// has them all; the general path decides any other text.
QString NomeTexto(const QString &S, int N, PorTabela Converte, Geral Geral_) {
    // A negative width cannot size the output string, so the general path decides what it means.
    if (N < 0) return Geral_(S, N);
    const qsizetype n = qMin(S.size(), qsizetype(N));
    // Starting from N spaces makes the padding automatic: "abc" with N = 5 becomes "ABC" followed
    // by two spaces.
    QString out(N, u' ');
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const char16_t *origem = reinterpret_cast<const char16_t *>(S.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Converte(origem[i]);
        // One refused character drops the partial result and the whole field is built again from
        // S.
        if (!c) return Geral_(S, N);
        o[i] = c;
    }
    return out;
}

Registro &NomeEm(Registro &R, const QString &S, int N, PorTabela Converte, Geral Geral_) {
    // Tries to convert straight into the record, saving a temporary string. This relies on
    // Converte adding nothing when it refuses, since L then appends the complete field.
    if (!R.Converte(S, N, Converte, Converte.asciiEmMaiusculas)) R.L(Geral_(S, N));
    return R;
}

PorTabela maiusculaSemAcento() {
    const NomesLatin1 &t = nomesLatin1();
    return {t.maiusculaSemAcento, t.asciiEmMaiusculas[0]};
}
PorTabela semAcentoMaiuscula() {
    const NomesLatin1 &t = nomesLatin1();
    return {t.semAcentoMaiuscula, t.asciiEmMaiusculas[1]};
}

} // namespace

QString NomeCampo(const QString &S, int N) { return NomeTexto(S, N, maiusculaSemAcento(), NomeCampoGeral); }
QString NomeCampoAcc(const QString &S, int N) { return NomeTexto(S, N, semAcentoMaiuscula(), NomeCampoAccGeral); }
// Appends the same text as the QString form to the record and returns R, so calls can be chained.
Registro &NomeCampo(Registro &R, const QString &S, int N) { return NomeEm(R, S, N, maiusculaSemAcento(), NomeCampoGeral); }
Registro &NomeCampoAcc(Registro &R, const QString &S, int N) {
    return NomeEm(R, S, N, semAcentoMaiuscula(), NomeCampoAccGeral);
}
