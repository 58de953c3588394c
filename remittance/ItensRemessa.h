#pragma once
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"
#include "platform/db/ReadAhead.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    double Valor(int Posicao) const;
    kavra::DateTime Data(int Posicao) const;   // 0 when null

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
    // How a cell is kept. A text of a date column is kept with the day count
    // it reads as, and read back as a text with it.
    enum class Guardado : char { Nulo, Inteiro, Real, Texto, Blob, TextoDeData };
    // A text or blob this long or longer has its length in four bytes, not one.
    static constexpr quint8 kTamanhoLongo = 255;
    struct Celula {
        Guardado tipo = Guardado::Nulo;
        qint64 inteiro = 0;
        double real = 0;   // also the day count a date column gives a text
        qsizetype inicio = 0, tamanho = 0;   // the bytes of a text, in m_linha
    };
    // The cells of a statement's row from its column `PrimeiraColuna` on
    // (none where `Destinos` is negative; `Tipos` by destination), in the
    // form a row is kept in, into `Saida` from `Inicio` on; `Saida` only
    // grows. Where the kept bytes end.
    static qsizetype EscreveCelulas(sqlite3_stmt *Linha, int PrimeiraColuna, const std::vector<int> &Destinos,
                                    const QList<kavra::db::ColumnType> &Tipos, std::string &Saida, qsizetype Inicio);
    static qsizetype EscreveCelulas(const kavra::db::Cursor &Linha, int PrimeiraColuna, const std::vector<int> &Destinos,
                                    const QList<kavra::db::ColumnType> &Tipos, std::string &Saida, qsizetype Inicio);
    template <typename Linha>
    static qsizetype EscreveCelulasDe(Linha &L, int PrimeiraColuna, const std::vector<int> &Destinos,
                                      const QList<kavra::db::ColumnType> &Tipos, std::string &Saida, qsizetype Inicio);
    // The cells of the row in m_linha: one from `Em`, a group of columns
    // read item by item from `Em`, the whole row; where each read ends.
    qsizetype DecompoeCelula(Celula &C, qsizetype Em) const;
    qsizetype DecompoeGrupo(qsizetype Em) const;
    void Decompoe();
    // A column read item by item, for the item at hand.
    void LeComplemento(int Posicao) const;
    QVariant Variante(int Posicao) const;   // as the cursor gives the value
    QString TextoDaCelula(int Posicao, const Celula &Cel) const;
    // The text of a column not read yet on this row.
    const QString &TextoNovo(int Posicao) const;
    // A cell's text written over the column's own text, with no allocation.
    static bool TextoUtf8(const char *Bytes, qsizetype Tamanho, QString &Texto);
    static qsizetype AlargaUtf8(const char *Bytes, qsizetype Tamanho, char16_t *Destino);
    static bool TextoDeDia(double Dias, QString &Texto);
    const Celula *CelulaEm(int Posicao) const;   // null when there is no row

    std::optional<kavra::db::Cursor> m_cursor;
    // Or the batch read ahead on a thread of its own, a block of rows at a time.
    std::unique_ptr<kavra::db::ReadAhead> m_adiante;
    // Up to 16 MB of rows: the checks' own statements at their start (the
    // settled titles, the lotes) run while the batch goes on being read.
    static constexpr size_t kBlocosAFrente = 16 * 1024 * 1024 / kavra::db::ReadAhead::kBlockBytes;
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
    // The current row as it is kept: each cell's kind and value in turn,
    // then each group of columns read item by item on it (a read that grows
    // the row, hence mutable). Its bytes are the first m_tamanhoLinha of
    // m_linha, which only grows.
    mutable std::string m_linha;
    mutable qsizetype m_tamanhoLinha = 0;
    mutable std::vector<Celula> m_celulas;   // the row's, then the columns read item by item
    size_t m_principais = 0;         // the columns the row itself carries
    std::vector<int> m_destinosLinha;   // 0, 1, ... for the row's own cells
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
        std::vector<int> escrever;        // those of them the row has not read, -1 for the others
        std::vector<quint32> lidoEm;      // the row number each cell was read on
    };
    mutable Complemento m_complemento;
};
