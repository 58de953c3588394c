/*
 * Takes the titles of a bank's return one by one, looks up the receivable each answers for, stores
 * it as a compact record and tallies it. Titulo writes a record and Le reads it back through the
 * same campos template, so both follow one field order, with the key found as the last text. The
 * counters, the list of unmatched records and the totals per occurrence grow with the records, and
 * Descarta resets them together.
 */
#include "boleto/kbTitulosRetorno.h"

#include "platform/core/Format.h"
#include "platform/db/Connection.h"

namespace kavra::boleto {

namespace {

// The fields of a return title the report and the console show, in one
// order for writing and reading; what no reader fills is left out.
template <typename Campos, typename Titulo, typename Texto>
void campos(Campos &c, Titulo &t, Texto &codigoBanco) {
    // Enum fields travel as single bytes. In writing these locals are the source; in reading
    // byte() replaces them and the block below puts them back in the title.
    quint8 ocorrencia = t.TipoOcorrencia, cedente = t.Cedente.TipoInscricao, sacado = t.Sacado.TipoInscricao;
    c.byte(ocorrencia);
    c.byte(cedente);
    c.byte(sacado);
    // The title is const in writing, so this part is compiled for reading only.
    if constexpr (!std::is_const_v<Titulo>) {
        t.TipoOcorrencia = TTipoOcorrencia(ocorrencia);
        t.Cedente.TipoInscricao = TTipoInscricao(cedente);
        t.Sacado.TipoInscricao = TTipoInscricao(sacado);
    }
    // The braced list needs a single pointer type, so codigoBanco has to be const exactly when the
    // title is. Changing the order here changes the record for both directions.
    for (auto *texto : {&t.OcorrenciaOriginal, &t.MotivoRejeicaoComando, &t.SeuNumero, &t.NossoNumero, &t.Carteira,
                        &t.NumeroDocumento, &t.Cedente.NumeroCPFCGC, &t.Cedente.Nome, &codigoBanco,
                        &t.Cedente.ContaBancaria.CodigoAgencia, &t.Cedente.ContaBancaria.NumeroConta,
                        &t.Cedente.ContaBancaria.DigitoConta, &t.Cedente.CodigoCedente, &t.Cedente.DigitoCodigoCedente,
                        &t.Sacado.NumeroCPFCGC, &t.Sacado.Nome})
        c.texto(*texto);
    for (auto *data : {&t.DataDocumento, &t.DataVencimento, &t.DataOcorrencia, &t.DataCredito, &t.DataAbatimento,
                       &t.DataDesconto, &t.DataMoraJuros, &t.DataProtesto, &t.DataBaixa})
        c.data(*data);
    for (auto *valor : {&t.ValorDocumento, &t.ValorDespesaCobranca, &t.ValorAbatimento, &t.ValorDesconto,
                        &t.ValorMoraJuros, &t.ValorOutrosCreditos, &t.ValorIOF, &t.ValorOutrasDespesas})
        c.numero(*valor);
}

QString semZerosAEsquerda(const QString &Numero) {
    // The last character stays even when it is a zero: 0012 gives 12, 000 gives 0.
    qsizetype i = 0;
    while (i + 1 < Numero.size() && Numero[i] == u'0') ++i;
    return Numero.mid(i);
}

} // namespace

TkbLocalizaTitulo LocalizaTituloReceber(kavra::db::Connection &Conexao) {
    static const QString sql = QStringLiteral(
        "SELECT NUMERO_TITULO, PARCELA FROM KAVRA_FIN.TITULO_RECEBER\n"
        " WHERE NUMERO_TITULO_BANCO IN (:NOSSO_NUMERO, :SEM_ZEROS) AND CODIGO_BANCO = :BANCO");
    // The function returned holds the connection by reference, so the connection must outlive it.
    return [&Conexao](const TkbTitulo &T) -> std::optional<QString> {
        const QString nosso = T.NossoNumero.trimmed();
        if (nosso.isEmpty()) return std::nullopt;
        kavra::db::Cursor c = Conexao.query(sql, {{QStringLiteral("NOSSO_NUMERO"), nosso},
                                                  {QStringLiteral("SEM_ZEROS"), semZerosAEsquerda(nosso)},
                                                  {QStringLiteral("BANCO"), T.Cedente.ContaBancaria.Banco.Codigo().toInt()}});
        // The first row fetched decides, even if more match. A null PARCELA leaves the title
        // number alone, without the slash.
        if (!c.next()) return std::nullopt;
        return c.isNull(1) ? c.toString(0) : c.toString(0) + u'/' + c.toString(1);
    };
}

TkbTitulosRetorno::TkbTitulosRetorno(TkbLocalizaTitulo Localiza)
    : m_localiza(std::move(Localiza)), m_registros(std::make_unique<kavra::retorno::RegistrosTemporarios>()) {}

void TkbTitulosRetorno::Descarta() {
    m_registros = std::make_unique<kavra::retorno::RegistrosTemporarios>();
    m_comTitulo = m_semTitulo = 0;
    m_semTituloListados.clear();
    m_ocorrencias.clear();
}

void TkbTitulosRetorno::Titulo(const TkbCobranca &, const TkbTitulo &T, qint64 Linha) {
    // Without a lookup function each record counts as having no title.
    const std::optional<QString> chave = m_localiza ? m_localiza(T) : std::nullopt;
    kavra::retorno::Gravador g(m_registro);
    const QString &codigoBanco = T.Cedente.ContaBancaria.Banco.Codigo();
    campos(g, T, codigoBanco);
    g.texto(chave.value_or(QString()));
    m_registros->Acrescenta(m_registro);

    // The first record of an occurrence creates its Total with zeros.
    Total &total = m_ocorrencias[T.TipoOcorrencia];
    ++total.registros;
    total.valor += T.ValorDocumento;
    if (chave) {
        ++m_comTitulo;
    } else if (++m_semTitulo <= kMaximoSemTitulo) {
        m_semTituloListados.append(QStringLiteral("Linha %1: nosso número \"%2\" sem título a receber")
                                       .arg(Linha)
                                       .arg(T.NossoNumero.trimmed()));
    }
}

bool TkbTitulosRetorno::Le(int Indice, TkbTitulo &T, QString &Chave) const {
    QByteArray bytes;
    if (!m_registros->Le(Indice, bytes)) return false;
    kavra::retorno::Leitor l(bytes);
    QString codigoBanco;
    // The title is filled before ok() is asked, so on false T and Chave may hold partial data.
    campos(l, T, codigoBanco);
    l.texto(Chave);
    T.Cedente.ContaBancaria.Banco.setCodigo(codigoBanco);
    return l.ok();
}

QStringList TkbTitulosRetorno::ListaSemTitulo() const {
    QStringList lista = m_semTituloListados;
    // With 1003 unmatched records the list has 1000 lines and a last one saying 3 more.
    if (m_semTitulo > kMaximoSemTitulo)
        lista.append(QStringLiteral("... e mais %1 registros sem título").arg(m_semTitulo - kMaximoSemTitulo));
    return lista;
}

QString TkbTitulosRetorno::Resumo() const {
    QString resumo = QStringLiteral("Registros lidos: %1; com título: %2; sem título: %3")
                         .arg(m_comTitulo + m_semTitulo)
                         .arg(m_comTitulo)
                         .arg(m_semTitulo);
    // The map is ordered by occurrence value, so the summary's order does not depend on the
    // file's.
    for (const auto &[ocorrencia, total] : m_ocorrencias)
        resumo += QStringLiteral("; %1: %2 (%3)")
                      .arg(TextoOcorrencia(ocorrencia))
                      .arg(total.registros)
                      .arg(kavra::ptbr::formatMoney(total.valor));
    return resumo;
}

} // namespace kavra::boleto
