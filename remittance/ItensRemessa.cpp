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
    m_formaLinha.destinos.resize(m_principais);
    std::iota(m_formaLinha.destinos.begin(), m_formaLinha.destinos.end(), 0);
    m_formaLinha.datas.resize(n);
    for (size_t i = 0; i < n; ++i) m_formaLinha.datas[i] = m_tipos[qsizetype(i)] == ColumnType::Date;
    if (sqlite3_stmt *motor = leitura.handle()) m_formaLinha.utf8 = TextosEmUtf8(motor);
    m_complemento.escrever.datas = m_formaLinha.datas;
    m_complemento.escrever.utf8 = m_formaLinha.utf8;
    m_celulas.assign(n, Celula{});
    m_textos.assign(n, QString());
    m_textoDaLinha.assign(n, 0);
    if (adiante)
        m_adiante = std::make_unique<kavra::db::ReadAhead>(
            std::move(paralela), std::move(*adiante),
            // Each row as the job reads it: the bytes' length, the cells, the bytes.
            [forma = m_formaLinha, celulas = std::vector<Celula>(m_principais),
             bytes = AreaDeBytes()](sqlite3_stmt *Linha, std::string &Bloco) mutable {
                bytes.usados = 0;
                EscreveCelulas(Linha, 0, forma, celulas.data(), bytes);
                const quint32 tamanho = quint32(bytes.usados);
                Bloco.append(reinterpret_cast<const char *>(&tamanho), sizeof tamanho);
                Bloco.append(reinterpret_cast<const char *>(celulas.data()), celulas.size() * sizeof(Celula));
                Bloco.append(bytes.Dados(), tamanho);
            },
            kBlocosAFrente, kBytesPorBloco);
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
    m_bytesComplemento.usados = 0;
    if (m_adiante) {
        quint32 tamanho = 0;
        if (!Disponivel(sizeof tamanho)) return false;
        std::memcpy(&tamanho, m_bloco.data() + m_emBloco, sizeof tamanho);
        const size_t celulas = m_principais * sizeof(Celula);
        if (!Disponivel(sizeof tamanho + celulas + tamanho)) throw kavra::Exception(ErroDeLeitura());
        const char *linha = m_bloco.data() + m_emBloco + sizeof tamanho;
        if (celulas) std::memcpy(static_cast<void *>(m_celulas.data()), linha, celulas);
        // The texts stay in the block until the next row.
        m_bytesDaLinha = linha + celulas;
        m_emBloco += sizeof tamanho + celulas + tamanho;
    } else {
        if (!m_cursor || !m_cursor->next()) return false;
        m_linha.usados = 0;
        EscreveCelulas(*m_cursor, 0, m_formaLinha, m_celulas.data(), m_linha);
        m_bytesDaLinha = m_linha.Dados();
    }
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
    // A text's bytes as they are kept where they are UTF-8: asked for as
    // text, the engine would first copy them to end them with a zero.
    QByteArrayView bytes(bool Texto, bool Utf8) const {
        const void *dados = Texto && !Utf8 ? static_cast<const void *>(sqlite3_value_text(m_valor))
                                           : sqlite3_value_blob(m_valor);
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
    QByteArrayView bytes(bool, bool) const { return m_linha.bytes(m_coluna); }
    enum { kNulo, kInteiro, kReal, kTexto, kBlob };

private:
    const kavra::db::Cursor &m_linha;
    int m_coluna = 0;
};

} // namespace

// A date column keeps the day count the engine reads from any storage, as a
// data set fills it. Each cell is asked of the row once, and keeps only what
// its kind reads.
template <typename Linha>
void ItensRemessa::EscreveCelulasDe(Linha &L, int PrimeiraColuna, const Forma &F, Celula *Celulas, AreaDeBytes &Bytes) {
    const int colunas = int(F.destinos.size());
    for (int i = 0; i < colunas; ++i) {
        const int destino = F.destinos[size_t(i)];
        if (destino < 0) continue;
        // A null cell's other fields are never read.
        Celula &c = Celulas[destino];
        const int tipo = L.tipo(PrimeiraColuna + i);
        switch (tipo) {
        case Linha::kNulo: c.tipo = Guardado::Nulo; break;
        case Linha::kInteiro:
            c.tipo = Guardado::Inteiro;
            c.inteiro = L.inteiro();
            break;
        case Linha::kReal:
            c.tipo = Guardado::Real;
            c.real = L.real();
            break;
        case Linha::kTexto:
        case Linha::kBlob: {
            const bool texto = tipo == Linha::kTexto;
            c.tipo = texto ? Guardado::Texto : Guardado::Blob;
            if (texto && F.datas[size_t(destino)]) {
                const double dias = L.real();
                Bytes.Acrescenta(reinterpret_cast<const char *>(&dias), sizeof dias);
            }
            const QByteArrayView dados = L.bytes(texto, F.utf8);
            c.trecho = {quint32(Bytes.usados), quint32(dados.size())};
            if (c.trecho.tamanho) Bytes.Acrescenta(dados.data(), size_t(c.trecho.tamanho));
            break;
        }
        }
    }
}

void ItensRemessa::AreaDeBytes::Cresce(size_t Minimo) { area.resize(std::max(2 * Minimo, size_t(4096))); }

void ItensRemessa::EscreveCelulas(sqlite3_stmt *Linha, int PrimeiraColuna, const Forma &F, Celula *Celulas,
                                  AreaDeBytes &Bytes) {
    LinhaDoMotor linha(Linha);
    EscreveCelulasDe(linha, PrimeiraColuna, F, Celulas, Bytes);
}

void ItensRemessa::EscreveCelulas(const kavra::db::Cursor &Linha, int PrimeiraColuna, const Forma &F, Celula *Celulas,
                                  AreaDeBytes &Bytes) {
    // The embedded engine's statement is read directly: the payment job's
    // hottest loop.
    if (sqlite3_stmt *motor = Linha.handle()) return EscreveCelulas(motor, PrimeiraColuna, F, Celulas, Bytes);
    LinhaDoCursor linha(Linha);
    EscreveCelulasDe(linha, PrimeiraColuna, F, Celulas, Bytes);
}

bool ItensRemessa::TextosEmUtf8(sqlite3_stmt *Linha) {
    sqlite3_stmt *codificacao = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(sqlite3_db_handle(Linha), "PRAGMA encoding", -1, &codificacao, nullptr) == SQLITE_OK &&
        sqlite3_step(codificacao) == SQLITE_ROW)
        utf8 = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(codificacao, 0)), "UTF-8") == 0;
    sqlite3_finalize(codificacao);
    return utf8;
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
    m_formaLinha = {};
    m_bytesComplemento = {};
    m_bytesDaLinha = nullptr;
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
    std::vector<int> &escrever = c.escrever.destinos;
    escrever.clear();
    for (const int d : c.destinos) escrever.push_back(c.lidoEm[size_t(d) - m_principais] == m_numeroLinha ? -1 : d);
    if (item.next()) {
        EscreveCelulas(item, 2, c.escrever, m_celulas.data(), m_bytesComplemento);
    } else {
        // An item gone since the batch was read has nothing more to give.
        for (const int d : escrever)
            if (d >= 0) m_celulas[size_t(d)] = Celula{};
    }
    for (const int d : escrever)
        if (d >= 0) c.lidoEm[size_t(d) - m_principais] = m_numeroLinha;
}

// The value as the cursor gives it: dates as kavra::DateTime, NUMBER as a
// double, otherwise by how it is stored.
QVariant ItensRemessa::Variante(int Posicao) const {
    const Celula *c = CelulaEm(Posicao);
    if (!c) return {};
    const bool numero = c->tipo == Guardado::Inteiro || c->tipo == Guardado::Real;
    switch (m_tipos[Posicao]) {
    case ColumnType::Date: return QVariant::fromValue(kavra::DateTime(NumeroDe(size_t(Posicao), *c)));
    case ColumnType::Float:
        if (numero) return NumeroDe(size_t(Posicao), *c);
        break;
    default: break;
    }
    const QByteArrayView bytes(BytesDe(size_t(Posicao), *c), c->trecho.tamanho);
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
    QString &texto = m_textos[i];
    // A plain text is written over the one this column held on an earlier
    // row, when nobody holds that one any more: no allocation per item
    // (UTF-8 never takes fewer bytes than UTF-16 takes units).
    if (c->tipo == Guardado::Texto && !m_formaLinha.datas[i] && c->trecho.tamanho > 0 && texto.isDetached() &&
        TextoUtf8(BytesDe(i, *c), c->trecho.tamanho, texto)) {
        m_textoDaLinha[i] = m_numeroLinha;
        return texto;
    }
    return TextoDeOutraForma(Posicao, *c);
}

// Any other cell: dates, numbers, texts the general way.
const QString &ItensRemessa::TextoDeOutraForma(int Posicao, const Celula &C) const {
    const size_t i = size_t(Posicao);
    QString &texto = m_textos[i];
    const bool data = m_formaLinha.datas[i];
    const bool livre = texto.isDetached();
    const bool numero = C.tipo == Guardado::Inteiro || C.tipo == Guardado::Real;
    qint64 inteiro = 0;
    if (data && C.tipo != Guardado::Blob && livre && TextoDeDia(NumeroDe(i, C), texto)) {
    } else if (numero && !data && livre && Inteiro(NumeroDe(i, C), inteiro)) {
        // Keys, codes and counts: their digits, as TextoInteiro writes them.
        char16_t digitos[24];
        char16_t *fim = digitos + std::size(digitos);
        const char16_t *inicio = DigitosInteiro(inteiro, fim);
        texto.resize(fim - inicio);
        std::memcpy(static_cast<void *>(texto.data()), inicio, size_t(fim - inicio) * sizeof(char16_t));
    } else {
        texto = TextoDaCelula(Posicao, C);
    }
    m_textoDaLinha[i] = m_numeroLinha;
    return texto;
}

// UTF-8 bytes as UTF-16 at Destino (room for Tamanho units): runs of ASCII in
// blocks, then the two- and three-byte forms of the BMP. How many
// units were written; -1 for anything else (a four-byte form, a malformed
// sequence), which the caller decodes the general way.
qsizetype ItensRemessa::AlargaUtf8(const char *Bytes, qsizetype Tamanho, char16_t *Destino) {
    const auto *b = reinterpret_cast<const uchar *>(Bytes);
    const auto continuacao = [](uchar c) { return (c & 0xC0) == 0x80; };
    qsizetype k = 0, saida = 0;
    while (k < Tamanho) {
        const uchar c = b[k];
        if (c < 0x80) {
            // A run of ASCII (most cells are nothing else) goes in blocks.
            const qsizetype n = AlargaAscii(b + k, Tamanho - k, Destino + saida);
            k += n;
            saida += n;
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

qsizetype ItensRemessa::AlargaAscii(const uchar *Bytes, qsizetype Tamanho, char16_t *Destino) {
    qsizetype k = 0;
#ifdef __SSE2__
    // A block with any other byte is left to the loop at the end, which
    // takes the ASCII before that byte.
    const __m128i zero = _mm_setzero_si128();
    bool blocos = true;
    while (blocos && Tamanho - k >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Bytes + k));
        if ((blocos = !_mm_movemask_epi8(v))) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino + k), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino + k + 8), _mm_unpackhi_epi8(v, zero));
            k += 16;
        }
    }
    if (blocos && Tamanho - k >= 8) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Bytes + k));
        if ((blocos = !(_mm_movemask_epi8(v) & 0xFF))) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(Destino + k), _mm_unpacklo_epi8(v, zero));
            k += 8;
        }
    }
    if (blocos && Tamanho - k >= 4) {
        quint32 quatro = 0;
        std::memcpy(&quatro, Bytes + k, sizeof quatro);
        if (!(quatro & 0x80808080u)) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(Destino + k),
                             _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(quatro)), zero));
            k += 4;
        }
    }
#endif
    for (; k < Tamanho && Bytes[k] < 0x80; ++k) Destino[k] = Bytes[k];
    return k;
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
        if (c->tipo == Guardado::Texto) return QString::fromUtf8(BytesDe(size_t(Posicao), *c), c->trecho.tamanho);
        // Keys, codes and counts, however they are stored.
        if (c->tipo != Guardado::Blob)
            if (auto inteiro = TextoInteiro(NumeroDe(size_t(Posicao), *c))) return *inteiro;
    }
    return kavra::db::variantText(Variante(Posicao));
}

double ItensRemessa::NumeroDe(size_t Posicao, const Celula &C) const {
    switch (C.tipo) {
    case Guardado::Inteiro: return double(C.inteiro);
    case Guardado::Real: return C.real;
    case Guardado::Texto:
        if (m_formaLinha.datas[Posicao]) {
            double dias = 0;
            std::memcpy(&dias, BytesDe(Posicao, C) - sizeof dias, sizeof dias);
            return dias;
        }
        return 0;
    default: return 0;
    }
}

// A date column's text reads as the day count kept with it.
double ItensRemessa::ValorDeOutraForma(int Posicao, const Celula &C) const {
    if (m_tipos[Posicao] == ColumnType::Date) return NumeroDe(size_t(Posicao), C);
    return kavra::db::variantFloat(Variante(Posicao));
}

kavra::DateTime ItensRemessa::DataDeOutraForma(int Posicao, const Celula &C) const {
    if (m_tipos[Posicao] == ColumnType::Date) return kavra::DateTime(NumeroDe(size_t(Posicao), C));
    return kavra::db::variantDateTime(Variante(Posicao));
}

quint64 ItensRemessa::LeiturasDeUmItem() { return leiturasDeUmItem.load(std::memory_order_relaxed); }
