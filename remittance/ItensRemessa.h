#pragma once
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"
#include "platform/db/ReadAhead.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

// The batch's items, read forward one row at a time: nothing of the batch
// stays in memory but the row it stands on and, where the database lets a
// second connection read beside this one, up to 16 MB of rows read ahead on
// a thread of their own, whatever the batch's size. Columns are found by
// name once per reading; values read the
// way a field of a data set reads them (texts, numbers with the decimal
// comma, dates), and as null, "" or 0 when there is no row.
//
// A reading can carry only the columns most items need: any other column of
// the statement is then read when it is asked for, for the item at hand
// alone, and belongs to the row from then on.
class ItensRemessa {
public:
    // `Sql` narrowed to some columns after the item's key (TIPO,
    // SEQUENCIAL_ITEM_PAGAMENTO), perhaps with some more, and, with UmItem, to
    // the item the parameters TIPO_ITEM and SEQUENCIAL_ITEM name.
    using Estreita = std::function<QString(const QStringList &Colunas, bool UmItem)>;

    // Runs the statement and stands on its first row; false when it has none.
    bool Abre(kavra::db::Connection &Conexao, const QString &Sql, const kavra::db::Params &Parametros);
    // The same, reading `Principais` with the batch through `Estreitada` and
    // the statement's other columns item by item; every column with the
    // batch, through `Sql`, when either is missing.
    bool Abre(kavra::db::Connection &Conexao, const QString &Sql, const kavra::db::Params &Parametros,
              const QStringList &Principais, const Estreita &Estreitada);
    // The next row; false past the last.
    bool Proximo();
    bool NaLinha() const { return m_naLinha; }
    // The current row's number in this reading (from 1; 0 when there is no row).
    quint32 NumeroDaLinha() const { return m_naLinha ? m_numeroLinha : 0; }
    // Ends the database reading.
    void FechaCursor();
    void Fecha();

    bool Tem(const QString &Coluna) const;
    // Throws when the statement has no such column.
    int Posicao(const QString &Coluna) const {
        // A literal seen before is found by its address alone.
        if (!Coluna.data_ptr().isMutable() && !m_literais.empty())
            for (size_t i = EnderecoEspalhado(Coluna.constData());; ++i) {
                const Literal &l = m_literais[i & (kLiterais - 1)];
                if (l.nome == Coluna.constData()) return l.posicao;
                if (!l.nome) break;
            }
        return PosicaoPorNome(Coluna);
    }
    bool Nulo(int Posicao) const;
    // Held for the row: the next row may write over it.
    const QString &Texto(int Posicao) const {
        // The checks and the records read many columns more than once an item.
        const size_t i = size_t(Posicao);
        if (m_naLinha && m_textoDaLinha[i] == m_numeroLinha) return m_textos[i];
        return TextoNovo(Posicao);
    }
    // Cells kept as numbers are read here; any other the longer way.
    double Valor(int Posicao) const {
        const Celula *c = CelulaEm(Posicao);
        if (!c) return 0;
        if (c->tipo == Guardado::Real) return c->real;
        if (c->tipo == Guardado::Inteiro) return double(c->inteiro);
        return ValorDeOutraForma(Posicao, *c);
    }
    kavra::DateTime Data(int Posicao) const {   // 0 when null
        const Celula *c = CelulaEm(Posicao);
        if (!c) return {};
        if (c->tipo == Guardado::Real) return kavra::DateTime(c->real);
        if (c->tipo == Guardado::Inteiro) return kavra::DateTime(double(c->inteiro));
        return DataDeOutraForma(Posicao, *c);
    }
    // Whether the statement gives the column as a date, whose text is then
    // always a date's ("dd/mm/yyyy").
    bool ColunaDeData(int Posicao) const { return m_tipos[Posicao] == kavra::db::ColumnType::Date; }

    // The statements run so far in this process for a single item, to read
    // the columns it asks for beside the batch's: a batch whose every item
    // needs one pays a statement per item.
    static quint64 LeiturasDeUmItem();

    // A whole number's digits, as a field writes it, with no text round
    // trip; none for a fraction, a -0 or more than 15 digits.
    static std::optional<QString> TextoInteiro(double Numero);
    // Whether it is such a number, and which.
    static bool Inteiro(double Numero, qint64 &Valor);

private:
    // How a cell is kept.
    enum class Guardado : char { Nulo, Inteiro, Real, Texto, Blob };
    // A cell as the job reads it, written so by whichever thread reads the
    // row: nothing is decoded twice.
    // Small, as every row's cells pass from one thread to the other.
    struct Celula {
        struct Trecho {
            quint32 inicio, tamanho;
        };
        // By kind. A text or blob's bytes stand in its row's bytes, a date
        // column's text with the day count it reads as just before them.
        union {
            qint64 inteiro = 0;
            double real;
            Trecho trecho;
        };
        Guardado tipo = Guardado::Nulo;
    };
    // How a statement's row is kept: what differs from column to column,
    // worked out once per reading.
    struct Forma {
        std::vector<int> destinos;   // the cell of each column from the first read; negative: not read
        std::vector<char> datas;     // by cell: a date column, whose text keeps the day count it reads as
        bool utf8 = true;            // the engine keeps its texts as UTF-8: their bytes read as they are
    };
    // Bytes appended one after another, the room kept from row to row.
    struct AreaDeBytes {
        std::string area;   // only grows
        size_t usados = 0;
        void Acrescenta(const char *Dados, size_t Tamanho) {
            if (usados + Tamanho > area.size()) Cresce(usados + Tamanho);
            std::memcpy(area.data() + usados, Dados, Tamanho);
            usados += Tamanho;
        }
        void Cresce(size_t Minimo);
        const char *Dados() const { return area.data(); }
    };
    // The cells of a statement's row from its column `PrimeiraColuna` on,
    // into `Celulas` (by destination), their bytes appended to `Bytes`.
    static void EscreveCelulas(sqlite3_stmt *Linha, int PrimeiraColuna, const Forma &F, Celula *Celulas,
                               AreaDeBytes &Bytes);
    static void EscreveCelulas(const kavra::db::Cursor &Linha, int PrimeiraColuna, const Forma &F, Celula *Celulas,
                               AreaDeBytes &Bytes);
    template <typename Linha>
    static void EscreveCelulasDe(Linha &L, int PrimeiraColuna, const Forma &F, Celula *Celulas, AreaDeBytes &Bytes);
    static bool TextosEmUtf8(sqlite3_stmt *Linha);
    // The bytes of a cell's text or blob.
    const char *BytesDe(size_t Posicao, const Celula &C) const {
        return (Posicao < m_principais ? m_bytesDaLinha : m_bytesComplemento.Dados()) + C.trecho.inicio;
    }
    // A cell's number: a date column's day count, also for a text; 0 for
    // other texts and blobs.
    double NumeroDe(size_t Posicao, const Celula &C) const;
    // A column read item by item, for the item at hand.
    void LeComplemento(int Posicao) const;
    QVariant Variante(int Posicao) const;   // as the cursor gives the value
    QString TextoDaCelula(int Posicao, const Celula &Cel) const;
    // The text of a column not read yet on this row.
    const QString &TextoNovo(int Posicao) const;
    Q_NEVER_INLINE const QString &TextoDeOutraForma(int Posicao, const Celula &C) const;
    // A cell's text written over the column's own text, with no allocation.
    static bool TextoUtf8(const char *Bytes, qsizetype Tamanho, QString &Texto);
    static qsizetype AlargaUtf8(const char *Bytes, qsizetype Tamanho, char16_t *Destino);
    // The bytes' first run of ASCII, whole, at Destino; how many (none only
    // when the first byte is not ASCII).
    static qsizetype AlargaAscii(const uchar *Bytes, qsizetype Tamanho, char16_t *Destino);
    static bool TextoDeDia(double Dias, QString &Texto);
    double ValorDeOutraForma(int Posicao, const Celula &C) const;
    kavra::DateTime DataDeOutraForma(int Posicao, const Celula &C) const;
    // Null when there is no row or the cell is null.
    const Celula *CelulaEm(int Posicao) const {
        if (!m_naLinha) return nullptr;
        const size_t i = size_t(Posicao);
        if (i >= m_principais) LeComplemento(Posicao);
        const Celula &c = m_celulas[i];
        return c.tipo == Guardado::Nulo ? nullptr : &c;
    }

    std::optional<kavra::db::Cursor> m_cursor;
    // Or the batch read ahead on a thread of its own, a block of rows at a time.
    std::unique_ptr<kavra::db::ReadAhead> m_adiante;
    // Up to 16 MB of rows: the checks' own statements at their start (the
    // settled titles, the lotes) run while the batch goes on being read.
    // A row takes its cells whole, about a kilobyte: blocks of a couple of
    // hundred rows keep the threads' hand-overs few.
    static constexpr size_t kBytesPorBloco = 256 * 1024;
    static constexpr size_t kBlocosAFrente = 16 * 1024 * 1024 / kBytesPorBloco;
    // The rows in hand from the reading ahead, and where the next one starts.
    std::string m_bloco;
    size_t m_emBloco = 0;
    // Whether the block in hand has `Bytes` past m_emBloco, taking the next
    // block from the reading ahead; false at the end.
    bool Disponivel(size_t Bytes);
    QString ErroDeLeitura() const;
    bool m_naLinha = false;
    QList<kavra::db::ColumnType> m_tipos;
    QHash<QString, int> m_nomes;   // upper case; the first of a repeated name
    // The layouts name columns with literals, whose text never moves: its
    // address finds the column, probed in a small open table.
    struct Literal {
        const QChar *nome = nullptr;
        int posicao = 0;
    };
    static constexpr size_t kLiterais = 1024;   // a power of two, well above the names a layout uses
    mutable std::vector<Literal> m_literais;
    mutable size_t m_literaisUsados = 0;
    static size_t EnderecoEspalhado(const QChar *Nome) {
        return size_t((reinterpret_cast<quintptr>(Nome) >> 1) * 0x9E3779B97F4A7C15ull >> 40);
    }
    int PosicaoPorNome(const QString &Coluna) const;
    void GuardaLiteral(const QChar *Nome, int Posicao) const;
    // A text read from the current row, kept until the next row: layouts
    // read some columns many times per item.
    mutable std::vector<QString> m_textos;
    mutable std::vector<quint32> m_textoDaLinha;   // the row number each text was read on
    quint32 m_numeroLinha = 0;
    // The current row: its cells (then the columns read item by item), the
    // bytes of its texts (in the block read ahead, or m_linha when read
    // here) and those of the columns read item by item on it.
    mutable std::vector<Celula> m_celulas;
    const char *m_bytesDaLinha = nullptr;
    AreaDeBytes m_linha;
    mutable AreaDeBytes m_bytesComplemento;
    size_t m_principais = 0;         // the columns the row itself carries
    Forma m_formaLinha;              // the row's own columns, each to its cell
    struct Complemento {
        kavra::db::Connection *conexao = nullptr;
        Estreita estreita;
        kavra::db::Params parametros;
        int tipo = -1, sequencial = -1;   // the item's key in the row
        QStringList nomes;                // the columns read item by item, from m_principais on
        // Those asked for so far, which the item's statement reads.
        std::vector<char> pedida;
        QString sql;
        std::vector<int> destinos;        // the cell of each column it reads; empty until it has run
        Forma escrever;                   // those of them the row has not read, -1 for the others
        std::vector<quint32> lidoEm;      // the row number each cell was read on
    };
    mutable Complemento m_complemento;
};
