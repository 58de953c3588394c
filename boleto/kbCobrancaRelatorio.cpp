// The plain-text report of a collection batch.
#include "boleto/kbCobrancaLote.h"

#include "platform/core/Format.h"

#include <cmath>

namespace kavra::boleto {

namespace {

// Pairs an occurrence with the UTF-8 text the report shows for it.
struct OcorrenciaTexto {
    TTipoOcorrencia ocorrencia;
    const char *texto;
};

// Searched by value, not indexed, so the entries may stand in any order; if an occurrence were
// listed twice, the first entry would win.
constexpr OcorrenciaTexto kTextosOcorrencia[] = {
    {toRemessaRegistrar, "Registrar o título no banco"},
    {toRemessaBaixar, "Baixar o título no banco"},
    {toRemessaDebitarEmConta, "Debitar em conta"},
    {toRemessaConcederAbatimento, "Conceder abatimento"},
    {toRemessaCancelarAbatimento, "Cancelar abatimento"},
    {toRemessaConcederDesconto, "Conceder desconto"},
    {toRemessaCancelarDesconto, "Cancelar desconto"},
    {toRemessaAlterarVencimento, "Alterar vencimento"},
    {toRemessaProtestar, "Protestar o título"},
    {toRemessaCancelarInstrucaoProtesto, "Cancelar instrução de protesto"},
    {toRemessaDispensarJuros, "Dispensar juros"},
    {toRemessaAlterarNomeEnderecoSacado, "Alterar nome e endereço do sacado"},
    {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
    {toRetornoRegistroConfirmado, "Registro do título foi confirmado"},
    {toRetornoRegistroRecusado, "Registro do título foi recusado"},
    {toRetornoComandoRecusado, "Comando recusado"},
    {toRetornoLiquidado, "O título foi liquidado"},
    {toRetornoBaixado, "O título foi baixado"},
    {toRetornoRecebimentoInstrucaoBaixar, "Recebimento de instrução para baixar título"},
    {toRetornoBaixaOuLiquidacaoEstornada, "Baixa / liquidação estornada"},
    {toRetornoTituloEmSer, "Título em ser"},
    {toRetornoRecebimentoInstrucaoConcederAbatimento, "Recebimento de instrução para conceder abatimento"},
    {toRetornoAbatimentoConcedido, "Abatimento concedido"},
    {toRetornoRecebimentoInstrucaoCancelarAbatimento, "Recebimento de instrução para cancelar abatimento"},
    {toRetornoAbatimentoCancelado, "Abatimento cancelado"},
    {toRetornoRecebimentoInstrucaoConcederDesconto, "Recebimento de instrução para conceder desconto"},
    {toRetornoDescontoConcedido, "Desconto concedido"},
    {toRetornoRecebimentoInstrucaoCancelarDesconto, "Recebimento de instrução para cancelar desconto"},
    {toRetornoDescontoCancelado, "Desconto cancelado"},
    {toRetornoRecebimentoInstrucaoAlterarDados, "Recebimento de instrução para alterar dados"},
    {toRetornoDadosAlterados, "Dados alterados"},
    {toRetornoRecebimentoInstrucaoAlterarVencimento, "Recebimento de instrução para alterar vencimento"},
    {toRetornoVencimentoAlterado, "Vencimento alterado"},
    {toRetornoRecebimentoInstrucaoProtestar, "Recebimento de instrução para protestar título"},
    {toRetornoProtestado, "Título protestado"},
    {toRetornoRecebimentoInstrucaoSustarProtesto, "Recebimento de instrução para sustar protesto"},
    {toRetornoProtestoSustado, "Protesto sustado"},
    {toRetornoDebitoEmConta, "Debitado em conta"},
    {toRetornoRecebimentoInstrucaoAlterarNomeSacado, "Recebimento de instrução para alterar nome do sacado"},
    {toRetornoNomeSacadoAlterado, "Nome do sacado alterado"},
    {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
    {toRetornoEnderecoSacadoAlterado, "Endereço do sacado alterado"},
    {toRetornoEncaminhadoACartorio, "Título encaminhado para cartório"},
    {toRetornoRetiradoDeCartorio, "Título retirado do cartório"},
    {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
    {toRetornoJurosDispensados, "Juros dispensados"},
    {toRetornoManutencaoTituloVencido, "Manutenção de título vencido"},
    {toRetornoRecebimentoInstrucaoAlterarTipoCobranca, "Recebimento de instrução para alterar tipo de cobrança"},
    {toRetornoTipoCobrancaAlterado, "Tipo de cobrança alterado"},
    {toRetornoDespesasProtesto, "Despesas com protesto"},
    {toRetornoDespesasSustacaoProtesto, "Despesas com sustação de protesto"},
    {toRetornoProtestoOuSustacaoEstornado, "Protesto ou sustação estornado"},
    {toRetornoDebitoTarifas, "Débito de tarifas"},
    {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
};

// Indexed directly by TLayoutArquivo, so the order and number of entries must follow the
// enumerators: laCNAB400 is 1 and picks "CNAB400".
const char *const kLayouts[] = {"CNAB240", "CNAB400", "Outro"};
// Indexed by TTipoMovimento in the same way: tmRemessaTeste is 2 and picks "Remessa - Teste". A
// new enumerator needs its text at the matching position.
const char *const kMovimentos[] = {"Remessa", "Retorno", "Remessa - Teste", "Retorno - Teste", "Outro"};

// Text made only of blanks counts as empty, so a space-padded field leaves no line in the report.
bool preenchido(const QString &s) { return !s.trimmed().isEmpty(); }
// A days() value of zero means that no date was given.
bool definida(kavra::DateTime d) { return d.days() != 0; }
QString valor(double v) { return kavra::ptbr::formatFloat(QStringLiteral("#,##0.00"), v); }
QString data(kavra::DateTime d) { return kavra::ptbr::formatDate(d); }

// The fraction of days() is the time of day: 45000.5 is printed with its time, 45000 as a bare
// date. A moment at exactly midnight therefore also shows no time.
QString dataHora(kavra::DateTime d) {
    if (d.days() == std::floor(d.days())) return data(d);
    return kavra::ptbr::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d);
}

// Collects the lines of one part of the report. The labels are padded by hand to 19 characters,
// colon and space included, so that the values line up; a new label should keep that width.
class TextoRelatorio {
public:
    void linha(const QString &s) { m_linhas.append(s); }
    // Writes the line even when the value is empty; the variants beginning with "se" drop the line
    // instead.
    void campo(const char *rotulo, const QString &s) { m_linhas.append(QString::fromUtf8(rotulo) + s); }
    void seTexto(const char *rotulo, const QString &s) {
        if (preenchido(s)) campo(rotulo, s);
    }
    void seData(const char *rotulo, kavra::DateTime d) {
        if (definida(d)) campo(rotulo, data(d));
    }
    // Zero and negative amounts are both left out.
    void seValor(const char *rotulo, double v) {
        if (v > 0) campo(rotulo, valor(v));
    }
    // Moves the lines out instead of copying them, so it must be the last call on the object.
    QStringList resultado() { return std::move(m_linhas); }

    // Writes the block shared by issuer and payer. The cedente argument adds the issuer's code
    // line and is null for a payer, who has no such code.
    void pessoa(const TkbPessoa &p, const TkbCedente *cedente) {
        switch (p.TipoInscricao) {
        case tiPessoaFisica:
            // The mask lays out the 11 digits of a CPF as 000.000.000-00; the CNPJ case below does
            // the same for 14 digits.
            campo(" Nome / CPF      : ", p.Nome + QStringLiteral(" / ") +
                  FormatarMascara(QStringLiteral("!000\\.000\\.000\\-00;0; "), InscricaoSemZerosAMais(p.NumeroCPFCGC, 11)));
            break;
        case tiPessoaJuridica:
            campo(" Nome / CNPJ     : ", p.Nome + QStringLiteral(" / ") +
                  FormatarMascara(QStringLiteral("!##\\.###\\.###\\/####\\-##;0; "), InscricaoSemZerosAMais(p.NumeroCPFCGC, 14)));
            break;
        // A number of another kind has no known mask and is shown as stored.
        case tiOutro: campo(" Nome / Inscrição: ", p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC); break;
        }
        const TkbEndereco &e = p.Endereco;
        // One filled part is enough for the line to appear. The separators are then all written,
        // so an empty complement leaves two blanks before the dash, as in "Rua Pedro Celestino 145
        // - Jardim dos Estados".
        if (preenchido(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.texto() + e.CEP.texto()))
            campo(" Endereço        : ", e.Rua + u' ' + e.Numero + u' ' + e.Complemento + QStringLiteral(" - ") +
                  e.Bairro + QStringLiteral(" - ") + e.Cidade + QStringLiteral(" - ") + e.Estado.texto() +
                  QStringLiteral(" - ") + FormatarMascara(QStringLiteral("#####\\-##;0; "), e.CEP.texto()));
        const TkbContaBancaria &c = p.ContaBancaria;
        // The bank code alone decides: without it, a branch or account number is not shown.
        if (preenchido(c.Banco.Codigo()))
            campo(" Banco/Ag./Conta : ", c.Banco.Codigo() + u'-' + c.Banco.Digito() + QStringLiteral(" - ") +
                  c.Banco.Nome() + QStringLiteral(" / ") + c.CodigoAgencia.trimmed() + QStringLiteral(" / ") +
                  c.NumeroConta.trimmed() + u'-' + c.DigitoConta.trimmed());
        // Either the code or its digit is enough for the line, and the dash between them is
        // written in both cases.
        if (cedente && preenchido(cedente->CodigoCedente + cedente->DigitoCodigoCedente))
            campo(" Código cedente  : ",
                  cedente->CodigoCedente.trimmed() + u'-' + cedente->DigitoCodigoCedente.trimmed());
    }

    // Writes one title, from a leading blank line to a closing rule of 80 dashes, which keeps
    // consecutive titles apart. Optional fields vanish when unset, so the number of lines differs
    // from title to title.
    void titulo(const TkbTitulo &t) {
        linha({});
        campo("Tipo ocorrência  : ", TextoOcorrencia(t.TipoOcorrencia));
        seTexto("Motivo rejeição  : ", t.MotivoRejeicaoComando);
        seTexto("Seu número       : ", t.SeuNumero);
        // The check digit is requested from the title and appended only when the account's
        // ImprimirDigitoBoleto is exactly 1; with other values the number is printed alone.
        if (preenchido(t.NossoNumero))
            campo("Nosso número     : ", t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1
                                             ? t.NossoNumero + u'-' + t.DigitoNossoNumero()
                                             : t.NossoNumero);
        seTexto("Carteira         : ", t.Carteira);
        seTexto("Número documento : ", t.NumeroDocumento);
        seData("Data documento   : ", t.DataDocumento);
        seData("Data vencimento  : ", t.DataVencimento);
        seData("Data ocorrência  : ", t.DataOcorrencia);
        seData("Data crédito     : ", t.DataCredito);
        // Uses campo, not seValor, so that a title of zero value still shows its amount.
        campo("Valor documento  : ", valor(t.ValorDocumento));
        seValor("Despesa cobrança : ", t.ValorDespesaCobranca);
        seData("Abatimento até   : ", t.DataAbatimento);
        seValor("Valor abatimento : ", t.ValorAbatimento);
        // The date selects the wording: with one, the amount is labelled as a discount per day up
        // to that date; without one, as a plain amount. A date with no amount prints nothing.
        if (t.ValorDesconto > 0) {
            if (definida(t.DataDesconto)) {
                campo("Desconto até     : ", data(t.DataDesconto));
                campo("Vr. desconto/dia : ", valor(t.ValorDesconto));
            } else {
                campo("Valor desconto   : ", valor(t.ValorDesconto));
            }
        }
        // Same choice for interest. The demonstration title at index 2 has 1.85 and a date one day
        // after its due date, so it gets the "Juros a partir de" and "Valor juros/dia" lines.
        if (t.ValorMoraJuros > 0) {
            if (definida(t.DataMoraJuros)) {
                campo("Juros a partir de: ", data(t.DataMoraJuros));
                campo("Valor juros/dia  : ", valor(t.ValorMoraJuros));
            } else {
                campo("Valor mora/juros : ", valor(t.ValorMoraJuros));
            }
        }
        seValor("Outros acréscimos: ", t.ValorOutrosCreditos);
        seValor("Valor IOF        : ", t.ValorIOF);
        // The credit is worked out here, not taken from a field of the title, and only when a
        // credit date is set. For a document of 1000.00 with 5.00 of collection expense, 20.00 of
        // discount and 3.00 of interest it gives 978.00. ValorOutrasDespesas enters the sum
        // although it has no line of its own.
        if (definida(t.DataCredito))
            campo("Valor do crédito : ",
                  valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto +
                        t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas));
        seData("Protestar em     : ", t.DataProtesto);
        seData("Baixar em        : ", t.DataBaixa);
        linha(QStringLiteral("CEDENTE"));
        pessoa(t.Cedente, &t.Cedente);
        linha(QStringLiteral("SACADO"));
        pessoa(t.Sacado, nullptr);
        // The instructions are joined into one string and added as a single entry, so an element
        // of the resulting list can itself contain line breaks. Code that counts or paginates
        // lines has to allow for that.
        const QString instrucoes = t.Instrucoes.join(u'\n');
        if (preenchido(instrucoes)) {
            linha(QStringLiteral("<INSTRUÇÕES>     :"));
            linha(instrucoes);
        }
        linha({});
        linha(QString(80, u'-'));
    }

private:
    QStringList m_linhas;
};

} // namespace

// Falls back to a generic text for an occurrence missing from the table, so the caller gets a
// printable string for any value.
QString TextoOcorrencia(TTipoOcorrencia T) {
    for (const OcorrenciaTexto &o : kTextosOcorrencia)
        if (o.ocorrencia == T) return QString::fromUtf8(o.texto);
    return QStringLiteral("Outra ocorrência não identificada");
}

// Reads only the batch's own fields, never Titulos, so it also serves when the titles went to a
// Destino. LayoutArquivo and TipoMovimento must hold declared enumerators, because they index the
// text tables without a range check.
QStringList CabecalhoRelatorio(const TkbCobranca &Lote) {
    TextoRelatorio r;
    r.linha(QString(80, u'='));
    r.linha({});
    r.campo("Nome do arquivo  : ", Lote.NomeArquivo);
    r.campo("Número do arquivo: ", QString::number(Lote.NumeroArquivo));
    // Written without testing definida, so the line is present even when the batch has no date.
    r.campo("Data do arquivo  : ", dataHora(Lote.DataArquivo));
    r.campo("Layout do arquivo: ", QString::fromLatin1(kLayouts[Lote.LayoutArquivo]));
    r.campo("Tipo de movimento: ", QString::fromLatin1(kMovimentos[Lote.TipoMovimento]));
    r.linha({});
    r.linha(QString(80, u'='));
    return r.resultado();
}

// Each call uses a fresh TextoRelatorio, so titles can be reported one at a time and in any order.
QStringList RelatorioTitulo(const TkbTitulo &T) {
    TextoRelatorio r;
    r.titulo(T);
    return r.resultado();
}

// Covers only the titles held in Titulos; those handed to a Destino are not there, and their
// holder combines the two functions above itself. An empty batch yields just the header.
QStringList TkbCobranca::GerarRelatorio() const {
    QStringList linhas = CabecalhoRelatorio(*this);
    for (int i = 0; i < Titulos.Count(); ++i) linhas << RelatorioTitulo(Titulos[i]);
    return linhas;
}

} // namespace kavra::boleto
