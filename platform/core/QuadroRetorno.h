#pragma once
// The frame of a bank return file, checked before any record of it is used:
// a file cut short, a record lost or repeated, lotes out of order or counts
// that do not add up are refused whole, naming the line and what is wrong.
// Payment and collection readers share these checks.
#include <QByteArrayView>
#include <QString>

namespace kavra::retorno {

// Raises kavra::Exception "Linha N do arquivo de retorno: <motivo>".
[[noreturn]] void FalhaLinha(qint64 Linha, const QString &Motivo);

// The record a physical line holds: blanks past the record's width and a
// Ctrl-Z end-of-file mark are how PCs and banks deliver files, not data.
QByteArrayView Registro(QByteArrayView Linha, int Largura);
QStringView Registro(QStringView Linha, int Largura);
// The width of the layout a first line stands for (240 or 400, blanks past
// it allowed), or its own length.
int LarguraDoHeader(QStringView Linha);

// Whole number at 1-based positions; -1 when they are not all digits.
qint64 NumeroEm(QByteArrayView Registro, int Primeiro, int Ultimo);

// Which details of a lote open a payment item: A, I, J, N, O, but not the
// J-52 complement nor the J that completes a PIX credit by QR code (after
// the A's B, or, where the layout numbers per item, under the A's number).
class ItensDoLote {
public:
    explicit ItensDoLote(bool NumeracaoPorItem) : m_porItem(NumeracaoPorItem) {}
    void NovoLote() {
        m_inicio = m_anterior = 0;
        m_sequencia = 0;
    }
    bool AbreItem(char Segmento, bool J52, qint64 Sequencia);

private:
    bool m_porItem;
    char m_inicio = 0, m_anterior = 0;   // the open item's first segment, the last detail's
    qint64 m_sequencia = 0;
};

// CNAB 240: the file header first, then lotes (a lote header, its details
// numbered from 1, a lote trailer counting them) numbered from 1, then the
// file trailer counting lotes and records; every record of the header's bank.
class Quadro240 {
public:
    struct Regras {
        char operacao;          // lote header position 9: 'C' payments, 'T' collection
        bool segmentoU = false; // each T detail followed by its U
        // Details numbered per item: the records that complete an item (see
        // ItensDoLote) repeat its number.
        bool numeracaoPorItem = false;
    };
    explicit Quadro240(Regras R) : m_regras(R) {}
    // Every record in order, with its physical line number.
    void Linha(QByteArrayView Registro, qint64 Numero);
    // After the last line: a file without its trailer was cut short.
    void Fim(qint64 UltimaLinha) const;

    int Lotes() const { return m_lotes; }

private:
    void HeaderLote(QByteArrayView R, qint64 Numero);
    void Detalhe(QByteArrayView R, qint64 Numero);
    void TrailerLote(QByteArrayView R, qint64 Numero);
    void TrailerArquivo(QByteArrayView R, qint64 Numero);

    Regras m_regras;
    ItensDoLote m_itens{m_regras.numeracaoPorItem};
    QByteArray m_banco;
    qint64 m_registros = 0;   // of the file, trailer included
    int m_lotes = 0;
    bool m_loteAberto = false;
    int m_sequencia = 0;      // last detail of the open lote
    int m_registrosLote = 0;
    qint64 m_linhaT = 0;      // a T still waiting for its U
    bool m_fim = false;
};

// The layouts of one record per line with the record type at position 1: a
// header "0" first, details of the types given, a trailer "9" last, and,
// where the layout numbers its records (in the last six positions), every
// record's number one more than the record before.
class QuadroSequencial {
public:
    QuadroSequencial(int Largura, const char *TiposDetalhe, bool Numerados = true)
        : m_largura(Largura), m_tipos(TiposDetalhe), m_numerados(Numerados) {}
    // Where the trailer counts the file's records and sums the details'
    // amounts (1-based positions; first 0 when the layout has none).
    struct Trailer {
        int contagem[2] = {0, 0};
        int total[2] = {0, 0};
        int valor[2] = {0, 0};   // of each detail
    };
    void ConfereTrailer(Trailer T) { m_trailer = T; }
    void Linha(QByteArrayView Registro, qint64 Numero);
    void Fim(qint64 UltimaLinha) const;

private:
    void ConfereTotais(QByteArrayView R, qint64 Numero) const;

    int m_largura;
    const char *m_tipos;
    bool m_numerados;
    Trailer m_trailer;
    qint64 m_registros = 0;
    qint64 m_soma = 0;   // cents of the details; -1: not all are numbers
    bool m_fim = false;
};

} // namespace kavra::retorno
