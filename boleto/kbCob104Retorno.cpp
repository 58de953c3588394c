// Bank 104's collection return: CNAB 240 (T and U segments) and CNAB 400.
#include "boleto/kbArquivoCobranca.h"
#include "boleto/kbCob104.h"

#include "platform/core/Exception.h"

#include <optional>

namespace kavra::boleto {

namespace {

const QString kCodigo = QStringLiteral("104");
const QString kNome = QStringLiteral("Caixa Econ. Federal");

// Several bank codes can lead to one occurrence: 3 and 30 are both a refused registration, 6 and
// 17 both a payment.
constexpr TkbOcorrenciaCodigo kOcorrencias240[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {30, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},
    {17, toRetornoLiquidado},
    {9, toRetornoBaixado},
    {12, toRetornoRecebimentoInstrucaoConcederAbatimento},
    {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {14, toRetornoRecebimentoInstrucaoAlterarVencimento},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {24, toRetornoRetiradoDeCartorio},
    {25, toRetornoProtestado},
    {26, toRetornoComandoRecusado},
    {27, toRetornoRecebimentoInstrucaoAlterarDados},
    {28, toRetornoDebitoTarifas},
    {36, toRetornoRecebimentoInstrucaoConcederDesconto},
    {37, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {43, toRetornoProtestoOuSustacaoEstornado},
    {44, toRetornoBaixaOuLiquidacaoEstornada},
    {45, toRetornoDadosAlterados},
};

// Kept apart from the 240 table because the same number differs between layouts: 6 is a payment
// there and changed data here, 2 a confirmed registration there and a write-off here.
constexpr TkbOcorrenciaCodigo kOcorrencias400[] = {
    {1, toRetornoRegistroConfirmado},
    {2, toRetornoBaixado}, {23, toRetornoBaixado}, {24, toRetornoBaixado},
    {3, toRetornoAbatimentoConcedido},
    {4, toRetornoAbatimentoCancelado},
    {5, toRetornoVencimentoAlterado},
    {6, toRetornoDadosAlterados}, {7, toRetornoDadosAlterados}, {8, toRetornoDadosAlterados},
    {9, toRetornoDadosAlterados}, {10, toRetornoDadosAlterados}, {11, toRetornoDadosAlterados},
    {12, toRetornoDadosAlterados}, {30, toRetornoDadosAlterados},
    {20, toRetornoTituloEmSer},
    {21, toRetornoLiquidado}, {22, toRetornoLiquidado},
    {25, toRetornoProtestado},
    {26, toRetornoEncaminhadoACartorio},
    {27, toRetornoProtestoSustado},
    {28, toRetornoProtestoOuSustacaoEstornado}, {29, toRetornoProtestoOuSustacaoEstornado},
    {31, toRetornoDebitoTarifas}, {32, toRetornoDebitoTarifas},
    {33, toRetornoBaixaOuLiquidacaoEstornada},
    {99, toRetornoRegistroRecusado},
};

// Anything other than 1 or 2, a blank included, becomes tiOutro instead of an error.
TTipoInscricao tipoInscricao(QChar c) {
    return c == u'1' ? tiPessoaFisica : c == u'2' ? tiPessoaJuridica : tiOutro;
}

[[noreturn]] void erro(const QString &texto) { throw kavra::Exception(texto); }

void conferirBanco(const QString &codigo) {
    if (codigo != kCodigo)
        erro(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(kCodigo, kNome));
}

// What every title of a CNAB 240 file takes from the file header.
struct Cabecalho240 {
    TTipoInscricao tipo;
    QString inscricao, cedente, agencia, digitoAgencia, conta, digitoConta, nome;

    // Positions count from 1 and include both ends: 19 to 32 is the 14-digit inscription, at the
    // place where the remittance's file header writes it.
    explicit Cabecalho240(const TkbLinhaRetorno &l)
        : tipo(tipoInscricao(l.Posicao(18))), inscricao(l.Texto(19, 32)), cedente(l.Texto(33, 48)),
          agencia(l.Texto(53, 57)), digitoAgencia(l.Texto(58, 58)), conta(l.Texto(59, 70)),
          digitoConta(l.Texto(71, 71)), nome(l.Aparado(73, 102)) {}

    // The bank code is set from the constant, since Header has already refused a file with another
    // one.
    void aplicar(TkbTitulo &t) const {
        t.Cedente.TipoInscricao = tipo;
        t.Cedente.NumeroCPFCGC = inscricao;
        t.Cedente.CodigoCedente = cedente;
        t.Cedente.Nome = nome;
        TkbContaBancaria &c = t.Cedente.ContaBancaria;
        c.Banco.setCodigo(kCodigo);
        c.CodigoAgencia = agencia;
        c.DigitoAgencia = digitoAgencia;
        c.NumeroConta = conta;
        c.DigitoConta = digitoConta;
    }
};

void lerSegmentoT(const TkbLinhaRetorno &l, TkbTitulo &t) {
    // The code is kept as text beside the translated occurrence, so the file's own value stays
    // available.
    t.OcorrenciaOriginal = l.Texto(16, 17);
    t.TipoOcorrencia = OcorrenciaRetorno(kOcorrencias240, l.Inteiro(16, 17));
    // The seventeen digits of the nosso número, as the remittance wrote them.
    t.NossoNumero = l.Texto(40, 56);
    t.SeuNumero = l.Texto(59, 69);
    t.DataVencimento = l.Data(74, 81);
    t.ValorDocumento = l.Valor(82, 96);
    t.Sacado.TipoInscricao = tipoInscricao(l.Posicao(133));
    t.Sacado.NumeroCPFCGC = l.Texto(134, 148);
    t.Sacado.Nome = l.Aparado(149, 188);
    t.ValorDespesaCobranca = l.Valor(199, 213);
    t.MotivoRejeicaoComando = l.Texto(214, 223);
}

// Adds amounts and the credit date to the title its T began, without touching what the T filled
// in.
void lerSegmentoU(const TkbLinhaRetorno &l, TkbTitulo &t) {
    t.ValorMoraJuros = l.Valor(18, 32);
    t.ValorDesconto = l.Valor(33, 47);
    t.ValorAbatimento = l.Valor(48, 62);
    t.ValorIOF = l.Valor(63, 77);
    t.ValorOutrasDespesas = l.Valor(108, 122);
    t.ValorOutrosCreditos = l.Valor(123, 137);
    t.DataCredito = l.DataOpcional(146, 153);
}

// CNAB 240: the file header, the lote header (second line), then T
// segments each completed by the U that follows it.
class Leitor240 final : public TkbLeitorRetorno {
public:
    explicit Leitor240(TkbCobranca &Lote) : m_lote(Lote) {}
    int Trailers() const override { return 2; }

    void Linha(const TkbLinhaRetorno &L) override {
        if (L.Numero() == 1) return Header(L);
        if (!m_loteLido) return Lote(L);
        L.ConferirTamanho(240);
        const QChar segmento = L.Posicao(14);
        if (segmento == u'U') {
            // Also raised for a second U in a row, because the first one has already delivered the
            // title.
            if (!m_titulo)
                erro(QStringLiteral("Linha %1: segmento U sem o segmento T que o antecede").arg(L.Numero()));
            lerSegmentoU(L, *m_titulo);
            return Entrega();
        }
        // A title still waiting here had no U. With lines T, T, U the first title is delivered
        // when the second T arrives, without the U's amounts.
        Entrega();
        if (segmento != u'T') return;   // a segment this reader does not know
        m_titulo = std::make_unique<TkbTitulo>();
        m_linhaT = L.Numero();
        m_cabecalho->aplicar(*m_titulo);
        lerSegmentoT(L, *m_titulo);
    }

    void Fim() override {
        // Reached when the file ends before a lote header was accepted. The last title is
        // delivered after this test, as no further line will push it out.
        if (!m_loteLido) erro(QStringLiteral("Este não é um lote de retorno de cobrança"));
        Entrega();
    }

private:
    void Header(const TkbLinhaRetorno &L) {
        // Position 143 tells the direction: the remittance's header writes 1 there, a return
        // carries 2.
        if (L.Posicao(143) != u'2')
            erro(m_lote.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        conferirBanco(L.Texto(1, 3));
        if (L.Posicao(8) != u'0')
            erro(QStringLiteral(
                "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));
        // Stored last, so a header that failed a check is not kept.
        m_cabecalho.emplace(L);
    }

    void Lote(const TkbLinhaRetorno &L) {
        // T marks a return lote; the remittance writes R in the same position.
        if (L.Texto(9, 11) != QLatin1String("T01")) erro(QStringLiteral("Este não é um lote de retorno de cobrança"));
        L.ConferirTamanho(240);
        m_lote.DataArquivo = L.Data(192, 199);
        m_lote.NumeroArquivo = L.Inteiro(184, 191);
        // Set after date and number were read, and not reset, so one lote header is taken per
        // file.
        m_loteLido = true;
    }

    // A T goes to the batch once its U has been read, or when none follows.
    void Entrega() {
        if (!m_titulo) return;
        // Moved out first, so m_titulo is empty even if TituloLido throws and the title cannot be
        // delivered twice. It is destroyed when this method returns.
        const std::unique_ptr<TkbTitulo> titulo = std::move(m_titulo);
        m_lote.TituloLido(*titulo, m_linhaT);
    }

    TkbCobranca &m_lote;
    std::optional<Cabecalho240> m_cabecalho;
    bool m_loteLido = false;
    std::unique_ptr<TkbTitulo> m_titulo;
    // The line of the T, not of the U, goes along with the title.
    int m_linhaT = 0;
};

// What the 104 detail keeps in places of its own. The payer's inscription
// kind is not in the record: the title keeps its default.
void lerDetalhe400(const TkbLinhaRetorno &l, TkbTitulo &t) {
    t.Cedente.ContaBancaria.NumeroConta = l.Texto(22, 32);
    t.Cedente.ContaBancaria.DigitoConta = l.Texto(33, 33);
    t.NossoNumero = l.Texto(63, 72);
    // The same three positions serve as original code, reason and occurrence: 021 is kept as text
    // in the first two and becomes toRetornoLiquidado through the table.
    t.OcorrenciaOriginal = t.MotivoRejeicaoComando = l.Texto(80, 82);
    t.TipoOcorrencia = OcorrenciaRetorno(kOcorrencias400, l.Inteiro(80, 82));
    t.Carteira = l.Texto(107, 108);
    t.DataCredito = l.DataOpcional(294, 299);
}

// The first record's length decides the layout; another length is refused.
class LeitorCaixa final : public TkbLeitorRetorno {
public:
    explicit LeitorCaixa(TkbCobranca &Lote) : m_lote(Lote) {}
    // Before the first line has chosen a reader the answer is 1; with a CNAB 240 file it then
    // becomes 2.
    int Trailers() const override { return m_leitor ? m_leitor->Trailers() : 1; }
    void Fim() override {
        // Without a first line there is no reader, hence nothing to finish.
        if (m_leitor) m_leitor->Fim();
    }

    void Linha(const TkbLinhaRetorno &L) override {
        if (L.Numero() > 1) return m_leitor->Linha(L);
        switch (L.Tamanho()) {
        case 240:
            m_lote.LayoutArquivo = laCNAB240;
            m_leitor = std::make_unique<Leitor240>(m_lote);
            break;
        case 400:
            m_lote.LayoutArquivo = laCNAB400;
            m_leitor = LeitorRetornoCnab400(
                m_lote, {kCodigo, kNome, " não é um arquivo de retorno de cobrança com layout CNAB400", 390, lerDetalhe400});
            break;
        default:
            // Set before the exception, so the batch does not keep a layout from an earlier file.
            m_lote.LayoutArquivo = laOutro;
            erro(QStringLiteral("Tamanho de registro inválido: %1").arg(L.Tamanho()));
        }
        // The first line is passed on as well: besides its length, it holds the header the chosen
        // reader must check.
        m_leitor->Linha(L);
    }

private:
    TkbCobranca &m_lote;
    std::unique_ptr<TkbLeitorRetorno> m_leitor;
};

} // namespace

bool TkbBanco104::LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) {
    LeitorCaixa leitor(*ACobranca);
    return LerRetornoLinhas(*ACobranca, leitor, Retorno);
}

// The reader keeps a reference to ACobranca, so the batch must outlive it.
std::unique_ptr<TkbLeitorRetorno> TkbBanco104::LeitorRetorno(TkbCobranca &ACobranca) {
    return std::make_unique<LeitorCaixa>(ACobranca);
}

} // namespace kavra::boleto
