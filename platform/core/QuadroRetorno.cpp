/*
 * Checks the order, numbering and counts of return file records as they arrive, keeping just a few
 * counters and flags between them. The caller passes the records in file order to Linha and calls
 * Fim after the last one; a broken rule leaves through FalhaLinha as an exception. Quadro240
 * follows lotes and asks ItensDoLote which details open an item, while QuadroSequencial follows a
 * flat list of records. NumeroEm, texto and the messages count positions from 1, but R.at counts
 * from 0, so R.at(7) is position 8.
 */
#include "platform/core/QuadroRetorno.h"

#include "platform/core/Exception.h"

#include <cstring>

namespace kavra::retorno {

namespace {

QString texto(QByteArrayView R, int Primeiro, int Ultimo) {
    // Both ends are included: positions 4 to 7 are four bytes from offset 3. Latin-1 turns each
    // byte into one character, so a damaged field can still be quoted in a message.
    return QString::fromLatin1(R.sliced(Primeiro - 1, Ultimo - Primeiro + 1));
}

} // namespace

void FalhaLinha(qint64 Linha, const QString &Motivo) {
    // Motivo goes in last, so a "%1" in text quoted from the file is not taken for a placeholder
    // of this message.
    throw kavra::Exception(QStringLiteral("Linha %1 do arquivo de retorno: %2").arg(Linha).arg(Motivo));
}

QByteArrayView Registro(QByteArrayView Linha, int Largura) {
    // The mark has to go first, or the blanks before it would not be at the end of the line.
    if (!Linha.isEmpty() && Linha.back() == '\x1a') Linha.chop(1);
    // Blanks are dropped only down to Largura, since those inside the width belong to the record.
    // A shorter line keeps its length, and text past the width stays, so the caller can see either
    // from the size.
    qsizetype fim = Linha.size();
    while (fim > Largura && Linha.at(fim - 1) == ' ') --fim;
    return Linha.first(fim);
}

QStringView Registro(QStringView Linha, int Largura) {
    if (!Linha.isEmpty() && Linha.back() == u'\x1a') Linha.chop(1);
    qsizetype fim = Linha.size();
    while (fim > Largura && Linha.at(fim - 1) == u' ') --fim;
    return Linha.first(fim);
}

int LarguraDoHeader(QStringView Linha) {
    if (!Linha.isEmpty() && Linha.back() == u'\x1a') Linha.chop(1);
    // A width of 0 trims the blanks at the end down to the last filled position. A line of 300
    // filled up to 240 gives 240; a line of 400 filled up to 390 gives 400.
    const qsizetype largura = Linha.size(), preenchida = Registro(Linha, 0).size();
    // The widest layout the line reaches: blanks past a header of 400 are no header of 240.
    for (int leiaute : {400, 240})
        if (preenchida <= leiaute && largura >= leiaute) return leiaute;
    return int(largura);
}

qint64 NumeroEm(QByteArrayView R, int Primeiro, int Ultimo) {
    // A field past the end of the record gives -1 like one with other characters. No count or
    // sequence is negative, so callers compare the result directly and a bad field fails as a
    // mismatch. Fields of up to 18 digits fit the result.
    if (Ultimo > R.size()) return -1;
    qint64 n = 0;
    for (int i = Primeiro - 1; i < Ultimo; ++i) {
        const char c = R.at(i);
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// ---------------------------------------------------------------- ItensDoLote

bool ItensDoLote::AbreItem(char Segmento, bool J52, qint64 Sequencia) {
    // Numbered per item, A 1, B 1, J 1 makes the J a complement, while J 2 opens an item.
    // Otherwise the J must come right after a B: in A, B, J, J the first J completes the A and the
    // second opens its own item. The comparison needs the previous detail's values, so they are
    // updated only below.
    const bool complemento = J52 || (Segmento == 'J' && m_inicio == 'A' && (m_porItem ? Sequencia == m_sequencia : m_anterior == 'B'));
    // A J-52 leaves the last segment as it was, so in B, J-52, J the J still counts as following
    // the B.
    if (!J52) m_anterior = Segmento;
    m_sequencia = Sequencia;
    // strchr also finds the terminating zero, so a zero Segmento is ruled out before the search.
    const bool abre = !complemento && Segmento && std::strchr("AIJNO", Segmento);
    if (abre) m_inicio = Segmento;
    return abre;
}

// ---------------------------------------------------------------- Quadro240

void Quadro240::Linha(QByteArrayView R, qint64 Numero) {
    if (m_fim) FalhaLinha(Numero, QStringLiteral("registro depois do trailer do arquivo"));
    const char tipo = R.size() >= 8 ? R.at(7) : ' ';
    ++m_registros;
    if (m_registros == 1) {
        if (tipo != '0')
            FalhaLinha(Numero, QStringLiteral("o arquivo não começa pelo header do arquivo (registro 0)"));
        if (R.at(142) != '2')
            FalhaLinha(Numero, QStringLiteral("o header não é de um arquivo de retorno (posição 143 \"%1\")")
                                   .arg(QLatin1Char(R.at(142))));
        // Copied because R is only a view, and the bank code is compared with every later record.
        m_banco = R.first(3).toByteArray();
        return;
    }
    if (R.first(3) != m_banco)
        FalhaLinha(Numero, QStringLiteral("registro do banco %1 num arquivo do banco %2")
                               .arg(texto(R, 1, 3), QString::fromLatin1(m_banco)));
    // Checked before the record's own type, so the message names the line of the lonely T and not
    // the record that followed it.
    if (m_linhaT && !(tipo == '3' && R.at(13) == 'U'))
        FalhaLinha(m_linhaT, QStringLiteral("segmento T sem o seu segmento U"));
    switch (tipo) {
    case '0': FalhaLinha(Numero, QStringLiteral("um segundo header do arquivo"));
    case '1': HeaderLote(R, Numero); break;
    case '3': Detalhe(R, Numero); break;
    case '5': TrailerLote(R, Numero); break;
    case '9': TrailerArquivo(R, Numero); break;
    default:
        // Records 2 and 4 (lote opening and closing details) stay inside a lote.
        if (!m_loteAberto) FalhaLinha(Numero, QStringLiteral("registro %1 fora de um lote").arg(QLatin1Char(tipo)));
        ++m_registrosLote;
    }
}

void Quadro240::HeaderLote(QByteArrayView R, qint64 Numero) {
    if (m_loteAberto) FalhaLinha(Numero, QStringLiteral("header de lote antes do trailer do lote %1").arg(m_lotes));
    const qint64 lote = NumeroEm(R, 4, 7);
    if (lote != m_lotes + 1)
        FalhaLinha(Numero, QStringLiteral("lote %1 onde se esperava o lote %2").arg(texto(R, 4, 7)).arg(m_lotes + 1));
    const char operacao = R.at(8);
    if (operacao != m_regras.operacao) {
        if (operacao == 'C') FalhaLinha(Numero, QStringLiteral("é um arquivo de pagamentos, não de cobrança"));
        if (operacao == 'T' || operacao == 'R') FalhaLinha(Numero, QStringLiteral("é um arquivo de cobrança, não de pagamentos"));
        FalhaLinha(Numero, QStringLiteral("tipo de operação \"%1\" (posição 9) desconhecido").arg(QLatin1Char(operacao)));
    }
    m_lotes = int(lote);
    m_loteAberto = true;
    m_itens.NovoLote();
    m_sequencia = 0;
    // The lote header counts as the first record, as the lote trailer's count includes it.
    m_registrosLote = 1;
}

void Quadro240::Detalhe(QByteArrayView R, qint64 Numero) {
    if (!m_loteAberto) FalhaLinha(Numero, QStringLiteral("detalhe fora de um lote"));
    if (NumeroEm(R, 4, 7) != m_lotes)
        FalhaLinha(Numero, QStringLiteral("detalhe do lote %1 dentro do lote %2").arg(texto(R, 4, 7)).arg(m_lotes));
    const qint64 sequencia = NumeroEm(R, 9, 13);
    const char segmento = R.at(13);
    const bool abreItem = m_itens.AbreItem(segmento, R.sliced(17, 2) == "52", sequencia);
    // With numbering per item, A 1, B 1, J 1, A 2 passes: B and J repeat the open item's number
    // and the next A must raise it. The test for m_sequencia above 0 keeps a first detail numbered
    // 0 from passing as a repeat.
    const bool completaItem = m_regras.numeracaoPorItem && !abreItem && m_sequencia > 0 && sequencia == m_sequencia;
    if (!completaItem && sequencia != m_sequencia + 1)
        FalhaLinha(Numero, QStringLiteral("detalhe número %1 onde se esperava o %2 (posições 9 a 13); "
                                          "falta ou sobra um registro")
                               .arg(texto(R, 9, 13)).arg(m_sequencia + 1));
    m_sequencia = int(sequencia);
    ++m_registrosLote;
    if (!m_regras.segmentoU) return;
    if (segmento == 'U' && !m_linhaT) FalhaLinha(Numero, QStringLiteral("segmento U sem o segmento T que o antecede"));
    // Only a U gets here while a T is waiting, as Linha refuses anything else; the U then clears
    // the mark and a T sets it to its own line.
    m_linhaT = segmento == 'T' ? Numero : 0;
}

void Quadro240::TrailerLote(QByteArrayView R, qint64 Numero) {
    if (!m_loteAberto) FalhaLinha(Numero, QStringLiteral("trailer de lote sem o seu header"));
    if (NumeroEm(R, 4, 7) != m_lotes)
        FalhaLinha(Numero, QStringLiteral("trailer do lote %1 fechando o lote %2").arg(texto(R, 4, 7)).arg(m_lotes));
    ++m_registrosLote;
    const qint64 contados = NumeroEm(R, 18, 23);
    // The trailer has just been counted itself: a header, four details and a trailer must give 6.
    // A count that is not numeric reads as -1 and fails here as well.
    if (contados != m_registrosLote)
        FalhaLinha(Numero, QStringLiteral("o trailer do lote %1 conta %2 registros (posições 18 a 23), o lote tem %3")
                               .arg(m_lotes).arg(texto(R, 18, 23)).arg(m_registrosLote));
    m_loteAberto = false;
}

void Quadro240::TrailerArquivo(QByteArrayView R, qint64 Numero) {
    if (m_loteAberto) FalhaLinha(Numero, QStringLiteral("o lote %1 não tem trailer").arg(m_lotes));
    const qint64 lotes = NumeroEm(R, 18, 23), registros = NumeroEm(R, 24, 29);
    if (lotes != m_lotes)
        FalhaLinha(Numero, QStringLiteral("o trailer do arquivo conta %1 lotes (posições 18 a 23), o arquivo tem %2")
                               .arg(texto(R, 18, 23)).arg(m_lotes));
    // Linha has already counted this trailer: a file header, one lote of 6 records and the file
    // trailer make 8.
    if (registros != m_registros)
        FalhaLinha(Numero, QStringLiteral("o trailer do arquivo conta %1 registros (posições 24 a 29), o arquivo tem %2")
                               .arg(texto(R, 24, 29)).arg(m_registros));
    m_fim = true;
}

void Quadro240::Fim(qint64 UltimaLinha) const {
    if (m_registros == 0) throw kavra::Exception(QStringLiteral("O arquivo de retorno está vazio."));
    // A waiting T also means there was no file trailer; it is reported first because its line is
    // the more exact place.
    if (m_linhaT) FalhaLinha(m_linhaT, QStringLiteral("segmento T sem o seu segmento U"));
    if (!m_fim)
        FalhaLinha(UltimaLinha, QStringLiteral("o arquivo termina sem o trailer do arquivo (registro 9); "
                                               "está incompleto"));
}

// ---------------------------------------------------------------- QuadroSequencial

void QuadroSequencial::Linha(QByteArrayView R, qint64 Numero) {
    if (m_fim) FalhaLinha(Numero, QStringLiteral("registro depois do trailer do arquivo"));
    const char tipo = R.at(0);
    ++m_registros;
    if (m_registros == 1 && tipo != '0')
        FalhaLinha(Numero, QStringLiteral("o arquivo não começa pelo header (registro 0)"));
    if (m_registros > 1 && tipo != '9' && !std::strchr(m_tipos, tipo))
        FalhaLinha(Numero, QStringLiteral("tipo de registro \"%1\" (posição 1) onde se esperava um detalhe ou o trailer")
                               .arg(QLatin1Char(tipo)));
    // A layout without numbers gets the running count itself, so the test below passes. With
    // numbers and a width of 400, positions 395 to 400 are read.
    const qint64 sequencia = m_numerados ? NumeroEm(R, m_largura - 5, m_largura) : m_registros;
    if (sequencia != m_registros)
        FalhaLinha(Numero, QStringLiteral("registro número %1 onde se esperava o %2 (posições %3 a %4); "
                                          "falta ou sobra um registro")
                               .arg(texto(R, m_largura - 5, m_largura)).arg(m_registros)
                               .arg(m_largura - 5).arg(m_largura));
    if (m_registros > 1 && tipo != '9' && m_trailer.valor[0]) {
        // An amount that is no number leaves no total to compare; reading it names the field.
        const qint64 valor = NumeroEm(R, m_trailer.valor[0], m_trailer.valor[1]);
        // The -1 sticks: amounts of 100, an unreadable one and 250 leave 100, -1 and -1, and
        // ConfereTotais then skips the total.
        m_soma = valor < 0 || m_soma < 0 ? -1 : m_soma + valor;
    }
    m_fim = tipo == '9';
    if (m_fim) ConfereTotais(R, Numero);
}

void QuadroSequencial::ConfereTotais(QByteArrayView R, qint64 Numero) const {
    const auto [contagemDe, contagemAte] = m_trailer.contagem;
    if (contagemDe && NumeroEm(R, contagemDe, contagemAte) != m_registros)
        FalhaLinha(Numero, QStringLiteral("o trailer conta %1 registros (posições %2 a %3), o arquivo tem %4")
                               .arg(texto(R, contagemDe, contagemAte)).arg(contagemDe).arg(contagemAte).arg(m_registros));
    const auto [totalDe, totalAte] = m_trailer.total;
    // For the message the sum is padded to the width of the trailer's field, so 1250 against a
    // field of 10 positions shows as 0000001250 and the two can be compared by eye.
    if (totalDe && m_soma >= 0 && NumeroEm(R, totalDe, totalAte) != m_soma)
        FalhaLinha(Numero, QStringLiteral("o trailer soma %1 (posições %2 a %3), os detalhes somam %4")
                               .arg(texto(R, totalDe, totalAte)).arg(totalDe).arg(totalAte)
                               .arg(QString::number(m_soma).rightJustified(totalAte - totalDe + 1, u'0')));
}

void QuadroSequencial::Fim(qint64 UltimaLinha) const {
    if (m_registros == 0) throw kavra::Exception(QStringLiteral("O arquivo de retorno está vazio."));
    if (!m_fim)
        FalhaLinha(UltimaLinha, QStringLiteral("o arquivo termina sem o trailer (registro 9); está incompleto"));
}

} // namespace kavra::retorno
