#include "remittance/ItensRemessa.h"

#include "platform/core/Exception.h"
#include "platform/core/Registro.h"
#include "platform/db/Field.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>
#include <span>

#include <sqlite3.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using kavra::db::ColumnType;

namespace {

std::atomic<quint64> leiturasDeUmItem{0};

template <typename T>
T le(const std::string &Linha, qsizetype &Em) {
    T valor;
    std::memcpy(&valor, Linha.data() + Em, sizeof valor);
    Em += sizeof valor;
    return valor;
}

} // namespace

bool ItensRemessa::Abre(kavra::db::Connection &Conexao, const QString &Sql, const kavra::db::Params &Parametros) {
    return Abre(Conexao, Sql, Parametros, {}, {});
}

bool ItensRemessa::Abre(kavra::db::Connection &Conexao, const QString &Sql, const kavra::db::Params &Parametros,
                        const QStringList &Principais, const Estreita &Estreitada) {
    Fecha();
    const bool estreitada = !Principais.isEmpty() && Estreitada;
    const QString sql = estreitada ? Estreitada(Principais, false) : Sql;
    // The batch is read on a thread of its own while this one checks the
    // items read so far, when the database allows a second reading beside
    // this connection; a statement that reading cannot run is read here.
    std::unique_ptr<kavra::db::Connection> paralela = Conexao.openParallelReader();
    std::optional<kavra::db::Cursor> adiante;
    if (paralela) {
        try {
            adiante.emplace(paralela->query(sql, Parametros));
        } catch (const kavra::db::DatabaseError &) {
        }
    }
    if (!adiante) m_cursor.emplace(Conexao.query(sql, Parametros));
    const kavra::db::Cursor &leitura = adiante ? *adiante : *m_cursor;
    for (int i = 0; i < leitura.columnCount(); ++i) {
        m_tipos.append(leitura.columnType(i));
        // Repeated names: the first one counts, as in a data set.
        const QString nome = leitura.columnName(i).toUpper();
        if (!m_nomes.contains(nome)) m_nomes.insert(nome, i);
    }
    m_principais = size_t(m_tipos.size());
    if (estreitada) {
        Complemento &c = m_complemento;
        c.conexao = &Conexao;
        c.estreita = Estreitada;
        c.parametros = Parametros;
        c.parametros.set(QStringLiteral("TIPO_ITEM"), QVariant());
        c.parametros.set(QStringLiteral("SEQUENCIAL_ITEM"), QVariant());
        c.tipo = m_nomes.value(QStringLiteral("TIPO"), -1);
        c.sequencial = m_nomes.value(QStringLiteral("SEQUENCIAL_ITEM_PAGAMENTO"), -1);
        if (c.tipo < 0 || c.sequencial < 0)
            throw kavra::Exception(QStringLiteral("Q_Arquivo: a chave do item não está entre as colunas"));
        // One item's every column, prepared, not run, to learn the others'
        // names and kinds; they take the cells after the row's own.
        const kavra::db::Cursor todas = Conexao.query(Estreitada({}, true), c.parametros);
        for (int i = 0; i < todas.columnCount(); ++i) {
            const QString nome = todas.columnName(i).toUpper();
            if (m_nomes.contains(nome)) continue;
            m_nomes.insert(nome, m_tipos.size());
            m_tipos.append(todas.columnType(i));
            c.nomes << nome;
        }
        c.pedida.assign(size_t(c.nomes.size()), 0);
        c.lidoEm.assign(size_t(c.nomes.size()), 0);
    }
    const size_t n = size_t(m_tipos.size());
    m_destinosLinha.resize(m_principais);
    std::iota(m_destinosLinha.begin(), m_destinosLinha.end(), 0);
    m_celulas.assign(n, Celula{});
    m_textos.assign(n, QString());
    m_textoDaLinha.assign(n, 0);
    if (adiante)
        m_adiante = std::make_unique<kavra::db::ReadAhead>(
            std::move(paralela), std::move(*adiante),
            [tipos = m_tipos, destinos = m_destinosLinha, linha = std::string()](sqlite3_stmt *Linha, std::string &Bloco) mutable {
                const quint32 tamanho = quint32(EscreveCelulas(Linha, 0, destinos, tipos, linha, 0));
                Bloco.append(reinterpret_cast<const char *>(&tamanho), sizeof tamanho);
                Bloco.append(linha.data(), tamanho);
            },
            kBlocosAFrente);
    return Proximo();
}

bool ItensRemessa::Proximo() {
    m_naLinha = false;
    // Row numbers start at 1, so a value read on no row is never taken as current.
    if (++m_numeroLinha == 0) {
        std::fill(m_textoDaLinha.begin(), m_textoDaLinha.end(), 0);
        std::fill(m_complemento.lidoEm.begin(), m_complemento.lidoEm.end(), 0);
        m_numeroLinha = 1;
    }
    if (m_adiante) {
        quint32 tamanho = 0;
        if (!Disponivel(sizeof tamanho)) return false;
        std::memcpy(&tamanho, m_bloco.data() + m_emBloco, sizeof tamanho);
        if (!Disponivel(sizeof tamanho + tamanho)) throw kavra::Exception(ErroDeLeitura());
        if (tamanho > m_linha.size()) m_linha.resize(tamanho);
        m_tamanhoLinha = tamanho;
        std::memcpy(m_linha.data(), m_bloco.data() + m_emBloco + sizeof tamanho, tamanho);
        m_emBloco += sizeof tamanho + tamanho;
    } else {
        if (!m_cursor || !m_cursor->next()) return false;
        m_tamanhoLinha = EscreveCelulas(*m_cursor, 0, m_destinosLinha, m_tipos, m_linha, 0);
    }
    Decompoe();
    m_naLinha = true;
    return true;
}

bool ItensRemessa::Disponivel(size_t Bytes) {
    while (m_bloco.size() - m_emBloco < Bytes) {
        // Its blocks hold whole rows.
        if (m_emBloco < m_bloco.size()) throw kavra::Exception(ErroDeLeitura());
        m_emBloco = 0;
        if (!m_adiante->next(m_bloco)) return false;
    }
    return true;
}

QString ItensRemessa::ErroDeLeitura() const {
    return QStringLiteral("Erro ao ler os pagamentos do lote: um pagamento veio incompleto da leitura.");
}

namespace {

// A row of the embedded engine's statement, each cell asked once through its value.
class LinhaDoMotor {
public:
    explicit LinhaDoMotor(sqlite3_stmt *Linha) : m_linha(Linha) {}
    int tipo(int Coluna) {
        m_valor = sqlite3_column_value(m_linha, Coluna);
        switch (sqlite3_value_type(m_valor)) {
        case SQLITE_INTEGER: return kInteiro;
        case SQLITE_FLOAT: return kReal;
        case SQLITE_TEXT: return kTexto;
        case SQLITE_BLOB: return kBlob;
        default: return kNulo;
        }
    }
    qint64 inteiro() const { return sqlite3_value_int64(m_valor); }
    double real() const { return sqlite3_value_double(m_valor); }
    QByteArrayView bytes(bool Texto) const {
        const void *dados = Texto ? static_cast<const void *>(sqlite3_value_text(m_valor)) : sqlite3_value_blob(m_valor);
        return QByteArrayView(static_cast<const char *>(dados), sqlite3_value_bytes(m_valor));
    }
    enum { kNulo, kInteiro, kReal, kTexto, kBlob };

private:
    sqlite3_stmt *m_linha;
    sqlite3_value *m_valor = nullptr;
};

// A row of any connection's cursor (a server's), read through its values.
class LinhaDoCursor {
public:
    explicit LinhaDoCursor(const kavra::db::Cursor &Linha) : m_linha(Linha) {}
    int tipo(int Coluna) {
        m_coluna = Coluna;
        if (m_linha.isNull(Coluna)) return kNulo;
        if (m_linha.isInteger(Coluna)) return kInteiro;
        if (m_linha.isNumber(Coluna)) return kReal;   // a date as its day count, as the embedded engine keeps it
        return m_linha.columnType(Coluna) == ColumnType::Blob ? kBlob : kTexto;
    }
    qint64 inteiro() const { return m_linha.toInt64(m_coluna); }
    double real() const { return m_linha.toDouble(m_coluna); }
    QByteArrayView bytes(bool) const { return m_linha.bytes(m_coluna); }
    enum { kNulo, kInteiro, kReal, kTexto, kBlob };

private:
    const kavra::db::Cursor &m_linha;
    int m_coluna = 0;
};

} // namespace

// The row in the form it is kept in: a date column keeps the day count the
// engine reads from any storage, as a data set fills it. Each cell is asked
// of the row once, and keeps only what its kind reads.
template <typename Linha>
qsizetype ItensRemessa::EscreveCelulasDe(Linha &L, int PrimeiraColuna, const std::vector<int> &Destinos,
                                         const QList<kavra::db::ColumnType> &Tipos, std::string &Saida, qsizetype Inicio) {
    // Written through a pointer into room made beforehand: a cell takes at
    // most its kind, a number and a length besides its bytes.
    constexpr qsizetype kCabecalho = sizeof(Guardado) + sizeof(double) + sizeof(quint8) + sizeof(quint32);
    const int colunas = int(Destinos.size());
    const auto reserva = [&Saida](qsizetype Usado, qsizetype Mais) {
        if (Usado + Mais > qsizetype(Saida.size())) Saida.resize(size_t(std::max(2 * (Usado + Mais), qsizetype(4096))));
        return Saida.data() + Usado;
    };
    const auto escreve = [](char *&Em, auto Valor) {
        std::memcpy(Em, &Valor, sizeof Valor);
        Em += sizeof Valor;
    };
    char *em = reserva(Inicio, kCabecalho * colunas);
    for (int i = 0; i < colunas; ++i) {
        const int destino = Destinos[size_t(i)];
        if (destino < 0) continue;
        const int tipo = L.tipo(PrimeiraColuna + i);
        switch (tipo) {
        case Linha::kNulo: escreve(em, Guardado::Nulo); break;
        case Linha::kInteiro:
            escreve(em, Guardado::Inteiro);
            escreve(em, qint64(L.inteiro()));
            break;
        case Linha::kReal:
            escreve(em, Guardado::Real);
            escreve(em, L.real());
            break;
        case Linha::kTexto:
        case Linha::kBlob: {
            const bool texto = tipo == Linha::kTexto;
            // A date column's text keeps the day count it reads as; no other text needs one.
            const bool data = Tipos[destino] == ColumnType::Date;
            escreve(em, !texto ? Guardado::Blob : data ? Guardado::TextoDeData : Guardado::Texto);
            if (data) escreve(em, L.real());
            const QByteArrayView dados = L.bytes(texto);
            const quint32 tamanho = quint32(dados.size());
            // Most are short: their length in a byte.
            if (tamanho < kTamanhoLongo) {
                escreve(em, quint8(tamanho));
            } else {
                escreve(em, quint8(kTamanhoLongo));
                escreve(em, tamanho);
            }
            // Room for these bytes and the headers of the cells still to come.
            em = reserva(em - Saida.data(), tamanho + kCabecalho * (colunas - i - 1));
            if (tamanho) std::memcpy(em, dados.data(), tamanho);
            em += tamanho;
            break;
        }
        }
    }
    return em - Saida.data();
}

qsizetype ItensRemessa::EscreveCelulas(sqlite3_stmt *Linha, int PrimeiraColuna, const std::vector<int> &Destinos,
                                       const QList<kavra::db::ColumnType> &Tipos, std::string &Saida, qsizetype Inicio) {
    LinhaDoMotor linha(Linha);
    return EscreveCelulasDe(linha, PrimeiraColuna, Destinos, Tipos, Saida, Inicio);
}

qsizetype ItensRemessa::EscreveCelulas(const kavra::db::Cursor &Linha, int PrimeiraColuna,
                                       const std::vector<int> &Destinos, const QList<kavra::db::ColumnType> &Tipos,
                                       std::string &Saida, qsizetype Inicio) {
    // The embedded engine's statement is read directly: the payment job's
    // hottest loop.
    if (sqlite3_stmt *motor = Linha.handle()) return EscreveCelulas(motor, PrimeiraColuna, Destinos, Tipos, Saida, Inicio);
    LinhaDoCursor linha(Linha);
    return EscreveCelulasDe(linha, PrimeiraColuna, Destinos, Tipos, Saida, Inicio);
}

qsizetype ItensRemessa::DecompoeCelula(Celula &C, qsizetype Em) const {
    C.tipo = le<Guardado>(m_linha, Em);
    switch (C.tipo) {
    case Guardado::Nulo: break;
    case Guardado::Inteiro:
        C.inteiro = le<qint64>(m_linha, Em);
        C.real = double(C.inteiro);
        break;
    case Guardado::Real: C.real = le<double>(m_linha, Em); break;
    case Guardado::TextoDeData:
    case Guardado::Texto:
    case Guardado::Blob: {
        C.real = C.tipo == Guardado::TextoDeData ? le<double>(m_linha, Em) : 0.0;
        if (C.tipo == Guardado::TextoDeData) C.tipo = Guardado::Texto;
        const quint8 curto = le<quint8>(m_linha, Em);
        C.tamanho = curto < kTamanhoLongo ? curto : le<quint32>(m_linha, Em);
        C.inicio = Em;
        Em += C.tamanho;
        break;
    }
    }
    return Em;
}

qsizetype ItensRemessa::DecompoeGrupo(qsizetype Em) const {
    const quint32 quantas = le<quint32>(m_linha, Em);
    qsizetype destinos = Em;
    Em += qsizetype(quantas * sizeof(qint32));
    for (quint32 k = 0; k < quantas; ++k) {
        const auto destino = size_t(le<qint32>(m_linha, destinos));
        Em = DecompoeCelula(m_celulas[destino], Em);
        m_complemento.lidoEm[destino - m_principais] = m_numeroLinha;
    }
    return Em;
}

void ItensRemessa::Decompoe() {
    qsizetype em = 0;
    for (Celula &c : std::span(m_celulas).first(m_principais)) em = DecompoeCelula(c, em);
    // Then the columns read item by item while the row was read, each group
    // after the cells it holds.
    while (em < m_tamanhoLinha) em = DecompoeGrupo(em);
}

void ItensRemessa::FechaCursor() {
    m_cursor.reset();
    m_adiante.reset();
    m_bloco.clear();
    m_emBloco = 0;
    m_naLinha = false;
}

void ItensRemessa::Fecha() {
    FechaCursor();
    m_tipos.clear();
    m_nomes.clear();
    m_literais.clear();
    m_literaisUsados = 0;
    m_celulas.clear();
    m_principais = 0;
    m_complemento = {};
    m_destinosLinha.clear();
    m_textos.clear();
    m_textoDaLinha.clear();
}

bool ItensRemessa::Tem(const QString &Coluna) const { return m_nomes.contains(Coluna.toUpper()); }

void ItensRemessa::GuardaLiteral(const QChar *Nome, int Posicao) const {
    // Kept at most half full, so a probe always meets an empty slot soon.
    if (m_literaisUsados >= kLiterais / 2) return;
    if (m_literais.empty()) m_literais.resize(kLiterais);
    for (size_t i = EnderecoEspalhado(Nome);; ++i) {
        Literal &l = m_literais[i & (kLiterais - 1)];
        if (!l.nome) {
            l = {Nome, Posicao};
            ++m_literaisUsados;
            return;
        }
    }
}

int ItensRemessa::PosicaoPorNome(const QString &Coluna) const {
    const auto it = m_nomes.constFind(Coluna.toUpper());
    if (it == m_nomes.constEnd())
        throw kavra::Exception(u"Q_Arquivo: Campo '"_qs + Coluna + u"' não encontrado"_qs);
    if (!Coluna.data_ptr().isMutable()) GuardaLiteral(Coluna.constData(), *it);
    return *it;
}

void ItensRemessa::LeComplemento(int Posicao) const {
    Complemento &c = m_complemento;
    char &pedida = c.pedida[size_t(Posicao) - m_principais];
    if (!pedida) {
        // First asked for: the item's statement reads it from now on, and
        // only what has been asked for.
        pedida = 1;
        QStringList nomes;
        for (size_t i = 0; i < c.pedida.size(); ++i)
            if (c.pedida[i]) nomes << c.nomes[qsizetype(i)];
        c.sql = c.estreita(nomes, true);
        c.destinos.clear();   // learned from the new statement below
    }
    if (c.lidoEm[size_t(Posicao) - m_principais] == m_numeroLinha) return;
    kavra::db::Params parametros = c.parametros;
    parametros.set(QStringLiteral("TIPO_ITEM"), Variante(c.tipo));
    parametros.set(QStringLiteral("SEQUENCIAL_ITEM"), Variante(c.sequencial));
    kavra::db::Cursor item = c.conexao->query(c.sql, parametros);
    leiturasDeUmItem.fetch_add(1, std::memory_order_relaxed);
    if (c.destinos.empty())
        for (int i = 2; i < item.columnCount(); ++i) c.destinos.push_back(m_nomes.value(item.columnName(i).toUpper()));
    // Only the cells this row has not read yet: a value read with the batch
    // stays as it was read.
    c.escrever.clear();
    quint32 quantas = 0;
    for (const int d : c.destinos) {
        const bool lida = c.lidoEm[size_t(d) - m_principais] == m_numeroLinha;
        c.escrever.push_back(lida ? -1 : d);
        quantas += lida ? 0 : 1;
    }
    if (item.next()) {
        // Written after the row's cells, in the row's own form: their number,
        // where each goes, then the cells.
        const qsizetype cabecalho = qsizetype(sizeof quantas + quantas * sizeof(qint32));
        if (size_t(m_tamanhoLinha + cabecalho) > m_linha.size()) m_linha.resize(size_t(2 * (m_tamanhoLinha + cabecalho)));
        const qsizetype grupo = m_tamanhoLinha;
        char *em = m_linha.data() + grupo;
        std::memcpy(em, &quantas, sizeof quantas);
        em += sizeof quantas;
        for (const int d : c.escrever)
            if (d >= 0) {
                const qint32 destino = d;
                std::memcpy(em, &destino, sizeof destino);
                em += sizeof destino;
            }
        m_tamanhoLinha = EscreveCelulas(item, 2, c.escrever, m_tipos, m_linha, grupo + cabecalho);
        DecompoeGrupo(grupo);
    } else {
        // An item gone since the batch was read has nothing more to give.
        for (const int d : c.escrever)
            if (d >= 0) m_celulas[size_t(d)].tipo = Guardado::Nulo;
    }
    for (const int d : c.escrever)
        if (d >= 0) c.lidoEm[size_t(d) - m_principais] = m_numeroLinha;
}

const ItensRemessa::Celula *ItensRemessa::CelulaEm(int Posicao) const {
    if (!m_naLinha) return nullptr;
    if (size_t(Posicao) >= m_principais) LeComplemento(Posicao);
    if (m_celulas[size_t(Posicao)].tipo == Guardado::Nulo) return nullptr;
    return &m_celulas[size_t(Posicao)];
}

// The value as the cursor gives it: dates as kavra::DateTime, NUMBER as a
// double, otherwise by how it is stored.
QVariant ItensRemessa::Variante(int Posicao) const {
    const Celula *c = CelulaEm(Posicao);
    if (!c) return {};
    const bool numero = c->tipo == Guardado::Inteiro || c->tipo == Guardado::Real;
    switch (m_tipos[Posicao]) {
    case ColumnType::Date: return QVariant::fromValue(kavra::DateTime(c->real));
    case ColumnType::Float:
        if (numero) return c->real;
        break;
    default: break;
    }
    const QByteArrayView bytes(m_linha.data() + c->inicio, c->tamanho);
    switch (c->tipo) {
    case Guardado::Inteiro: return qlonglong(c->inteiro);
    case Guardado::Real: return c->real;
    case Guardado::Blob: return bytes.toByteArray();
    default: return QString::fromUtf8(bytes);
    }
}

bool ItensRemessa::Nulo(int Posicao) const { return !CelulaEm(Posicao); }

bool ItensRemessa::Inteiro(double Numero, qint64 &Valor) {
    if (Numero != std::trunc(Numero) || std::fabs(Numero) >= 1e15 || (Numero == 0 && std::signbit(Numero))) return false;
    Valor = qint64(Numero);
    return true;
}

std::optional<QString> ItensRemessa::TextoInteiro(double Numero) {
    qint64 valor = 0;
    if (!Inteiro(Numero, valor)) return std::nullopt;
    return QString::number(valor);
}

const QString &ItensRemessa::TextoNovo(int Posicao) const {
    static const QString nenhum;
    const size_t i = size_t(Posicao);
    const Celula *c = CelulaEm(Posicao);
    if (!c) return nenhum;
    {
        QString &texto = m_textos[i];
        const bool plano = c->tipo == Guardado::Texto && m_tipos[Posicao] != ColumnType::Date;
        const char *bytes = plano ? m_linha.data() + c->inicio : nullptr;
        // A plain text is written over the one this column held on an earlier
        // row, when nobody holds that one any more: no allocation per item
        // (UTF-8 never takes fewer bytes than UTF-16 takes units).
        const bool numero = c->tipo == Guardado::Inteiro || c->tipo == Guardado::Real;
        qint64 inteiro = 0;
        if (plano && c->tamanho > 0 && texto.isDetached() && TextoUtf8(bytes, c->tamanho, texto)) {
        } else if (m_tipos[Posicao] == ColumnType::Date && c->tipo != Guardado::Blob && texto.isDetached() &&
                   TextoDeDia(c->real, texto)) {
        } else if (numero && m_tipos[Posicao] != ColumnType::Date && texto.isDetached() && Inteiro(c->real, inteiro)) {
            // Keys, codes and counts: their digits, as TextoInteiro writes them.
            char16_t digitos[24];
            char16_t *fim = digitos + std::size(digitos);
            const char16_t *inicio = DigitosInteiro(inteiro, fim);
            texto.resize(fim - inicio);
            std::memcpy(static_cast<void *>(texto.data()), inicio, size_t(fim - inicio) * sizeof(char16_t));
        } else {
            texto = TextoDaCelula(Posicao, *c);
        }
        m_textoDaLinha[i] = m_numeroLinha;
    }
    return m_textos[i];
}

// UTF-8 bytes as UTF-16 at Destino (room for Tamanho units): ASCII sixteen
// bytes at a time, then the two- and three-byte forms of the BMP. How many
// units were written; -1 for anything else (a four-byte form, a malformed
// sequence), which the caller decodes the general way.
qsizetype ItensRemessa::AlargaUtf8(const char *Bytes, qsizetype Tamanho, char16_t *Destino) {
    const auto *b = reinterpret_cast<const uchar *>(Bytes);
    const auto continuacao = [](uchar c) { return (c & 0xC0) == 0x80; };
    qsizetype k = 0, saida = 0;
    while (k < Tamanho) {
#ifdef __SSE2__
        if (Tamanho - k >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + k));
            if (!_mm_movemask_epi8(v)) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino + saida), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino + saida + 8), _mm_unpackhi_epi8(v, zero));
                k += 16;
                saida += 16;
                continue;
            }
        }
        if (Tamanho - k >= 8) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(b + k));
            if (!(_mm_movemask_epi8(v) & 0xFF)) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino + saida), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
                k += 8;
                saida += 8;
                continue;
            }
        }
#endif
        const uchar c = b[k];
        if (c < 0x80) {
            Destino[saida++] = c;
            k += 1;
        } else if (c >= 0xC2 && c <= 0xDF && k + 1 < Tamanho && continuacao(b[k + 1])) {
            Destino[saida++] = char16_t(((c & 0x1F) << 6) | (b[k + 1] & 0x3F));
            k += 2;
        } else if (c >= 0xE0 && c <= 0xEF && k + 2 < Tamanho && continuacao(b[k + 1]) && continuacao(b[k + 2]) &&
                   (c != 0xE0 || b[k + 1] >= 0xA0) && (c != 0xED || b[k + 1] < 0xA0)) {
            const char16_t u = char16_t(((c & 0x0F) << 12) | ((b[k + 1] & 0x3F) << 6) | (b[k + 2] & 0x3F));
            if (u == 0xFEFF) return -1;   // a byte order mark: as the general way reads it
            Destino[saida++] = u;
            k += 3;
        } else {
            return -1;
        }
    }
    return saida;
}

// The text of UTF-8 bytes over what `Texto` held; false when they need the
// general way (the text then holds nothing of use).
bool ItensRemessa::TextoUtf8(const char *Bytes, qsizetype Tamanho, QString &Texto) {
    // A column's texts mostly keep their length from row to row.
    if (Texto.size() != Tamanho) Texto.resize(Tamanho);
    const qsizetype unidades = AlargaUtf8(Bytes, Tamanho, reinterpret_cast<char16_t *>(Texto.data()));
    if (unidades < 0) return false;
    if (unidades != Tamanho) Texto.resize(unidades);
    return true;
}

// A whole day as a field writes a date ("dd/mm/yyyy"), over what the text
// held; false, with the text untouched, for a time of day or a year outside
// 1 to 9999.
bool ItensRemessa::TextoDeDia(double Dias, QString &Texto) {
    if (Dias != std::trunc(Dias)) return false;
    int ano = 0, mes = 0, dia = 0;
    kavra::DateTime(Dias).date().getDate(&ano, &mes, &dia);
    if (ano < 1 || ano > 9999) return false;
    Texto.resize(10);
    char16_t *t = reinterpret_cast<char16_t *>(Texto.data());
    const auto dois = [](char16_t *Em, int V) {
        Em[0] = char16_t(u'0' + V / 10);
        Em[1] = char16_t(u'0' + V % 10);
    };
    dois(t, dia);
    t[2] = u'/';
    dois(t + 3, mes);
    t[5] = u'/';
    dois(t + 6, ano / 100);
    dois(t + 8, ano % 100);
    return true;
}

QString ItensRemessa::TextoDaCelula(int Posicao, const Celula &Cel) const {
    const Celula *c = &Cel;
    if (m_tipos[Posicao] != ColumnType::Date) {
        if (c->tipo == Guardado::Texto) return QString::fromUtf8(m_linha.data() + c->inicio, c->tamanho);
        // Keys, codes and counts, however they are stored.
        if (c->tipo != Guardado::Blob)
            if (auto inteiro = TextoInteiro(c->real)) return *inteiro;
    }
    return kavra::db::variantText(Variante(Posicao));
}

double ItensRemessa::Valor(int Posicao) const {
    const Celula *c = CelulaEm(Posicao);
    if (!c) return 0;
    if (c->tipo == Guardado::Inteiro || c->tipo == Guardado::Real || m_tipos[Posicao] == ColumnType::Date)
        return c->real;
    return kavra::db::variantFloat(Variante(Posicao));
}

kavra::DateTime ItensRemessa::Data(int Posicao) const {
    const Celula *c = CelulaEm(Posicao);
    if (!c) return {};
    if (c->tipo == Guardado::Inteiro || c->tipo == Guardado::Real || m_tipos[Posicao] == ColumnType::Date)
        return kavra::DateTime(c->real);
    return kavra::db::variantDateTime(Variante(Posicao));
}

quint64 ItensRemessa::LeiturasDeUmItem() { return leiturasDeUmItem.load(std::memory_order_relaxed); }
