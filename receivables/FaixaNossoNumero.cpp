/*
 * Decides whether a bank account is running out of nosso números and warns the user. The bank and
 * account are read into a plain record, which a separate function without database or screen
 * access turns into a warning or nothing. The public check joins the two, shows the dialog and
 * tells the caller whether the next number is past the limit. Numbers stay digit strings
 * throughout, so the arithmetic goes through the digit helpers.
 */
#include "receivables/FaixaNossoNumero.h"

#include "platform/core/DigitString.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "receivables/TituloReceberRegras.h"
#include "receivables/U_MensagemNossoNumero.h"

#include <QLabel>

#include <memory>

namespace FaixaNossoNumero {

namespace {

// A counter or limit as digits; what is not a whole number counts as 0.
QString digitos(const QString &s) {
    // The "0" fallback means that the additions and comparisons always get at least one digit to
    // work on.
    const QString d = kavra::digits::normalized(s);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

QString digitos(const kavra::db::Field &f) {
    const QString d = kavra::digits::fromVariant(f.value());
    return d.isEmpty() ? QStringLiteral("0") : d;
}

} // namespace

std::optional<Aviso> Avalia(const Faixa &f) {
    // An account without an upper limit can never run out, so it gives no warning.
    if (!f.fim) return std::nullopt;
    using namespace kavra::digits;
    const QString atual = digitos(f.numeroBoleto);
    const QString proximo = add(atual, QStringLiteral("1"));
    const QString fim = digitos(*f.fim);
    const bool porBanco = f.tipoNumeracao == u"B";
    Aviso a;
    QString titulo;
    // With a limit of 100 and 99 as the last number issued, the next is 100: the message already
    // says the range is over, but esgotada stays false because 100 can still be used. After 100
    // the next is 101 and esgotada becomes true. The early warning counts from the last number
    // issued: with 10 to spare it starts at 90, since 90 + 10 reaches 100, and not at 89.
    if (compare(proximo, fim) >= 0) {
        a.esgotada = compare(proximo, fim) > 0;
        titulo = QStringLiteral("A faixa de nosso-número ")
            + (porBanco ? QStringLiteral("acabou!") : QStringLiteral("da conta corrente %1 acabou!").arg(f.nomeConta));
    } else if (f.avisaFim && compare(add(atual, digitos(f.restaAviso)), fim) >= 0) {
        titulo = QStringLiteral("A faixa de nosso-número atual ")
            + (porBanco ? QStringLiteral("está acabando!!") : QStringLiteral("da conta corrente %1 está acabando!!").arg(f.nomeConta));
    } else {
        return std::nullopt;
    }
    a.mensagem = QStringList{titulo,
                             QStringLiteral("Nosso-Número: "),
                             QStringLiteral(" Atual  -> ") + proximo,
                             QStringLiteral(" Limite -> ") + fim,
                             QString(),
                             QStringLiteral("Entre em contato com o Banco %1, para obter uma nova faixa.").arg(f.nomeBanco)}
                     .join(u'\r');
    return a;
}

std::optional<Faixa> Le(const QVariant &Banco, const QVariant &Conta) {
    // The numbering type picks the counter, the bank's for B and the account's for C, but the
    // limit and the warning settings come from the account in both cases. The join returns no row
    // when the account belongs to another bank.
    auto q = TituloReceberRegras::Consulta(
        QStringLiteral(
            "SELECT /*PRG# 4405*/ NVL(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO,\n"
            "       CASE NVL(B.TIPO_NUMERACAO_BOLETO, 'B') WHEN 'B' THEN NVL(B.NUMERO_BOLETO, '0')\n"
            "                                              WHEN 'C' THEN NVL(CC.NUMERO_BOLETO, '0') END NUMERO_BOLETO,\n"
            "       B.NOME NOME_BANCO, CC.NUMERO_CONTA || '-' || CC.DIGITO_CONTA || '(' || CC.NOME || ')' NOME_CONTA,\n"
            "       CC.NOSSO_NUMERO_FIM, CC.FLAG_MENSAGEM, CC.QUANTIDADE_RESTA_MSG\n"
            "  FROM KAVRA_FIN.BANCO B\n"
            " INNER JOIN KAVRA_FIN.CONTA_CORRENTE CC ON CC.CODIGO_BANCO = B.CODIGO_BANCO\n"
            " WHERE B.CODIGO_BANCO = :CODIGO_BANCO AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA"),
        {{QStringLiteral("CODIGO_BANCO"), Banco}, {QStringLiteral("SEQ_NUMERO_CONTA"), Conta}});
    if (q->isEmpty()) return std::nullopt;
    auto campo = [&](const char *nome) -> kavra::db::Field & { return q->fieldByName(QString::fromLatin1(nome)); };
    Faixa f;
    f.tipoNumeracao = campo("TIPO_NUMERACAO_BOLETO").asString();
    f.numeroBoleto = digitos(campo("NUMERO_BOLETO"));
    f.nomeBanco = campo("NOME_BANCO").asString();
    f.nomeConta = campo("NOME_CONTA").asString();
    // Null has to stay apart from zero here: as "0" it would be a limit that every next number
    // exceeds.
    if (!campo("NOSSO_NUMERO_FIM").isNull()) f.fim = digitos(campo("NOSSO_NUMERO_FIM"));
    f.avisaFim = campo("FLAG_MENSAGEM").asFloat() == 1;
    f.restaAviso = digitos(campo("QUANTIDADE_RESTA_MSG"));
    return f;
}

bool VerificaFaixaNossoNumero(const QVariant &, const QVariant &Banco, const QVariant &Conta) {
    std::optional<Aviso> aviso;
    try {
        const auto faixa = Le(Banco, Conta);
        if (faixa) aviso = Avalia(*faixa);
    } catch (const kavra::Abort &) {
        // Handlers are tried in order, so this one must precede the general one for a cancellation
        // to reach the caller undisturbed.
        throw;
    } catch (const std::exception &e) {
        // The issuing goes on, but the user learns the range could not be checked.
        kavra::ui::Application::instance().handleException(e);
        return false;
    }
    if (!aviso) return false;
    MostraAvisoFaixaNossoNumero(aviso->mensagem);
    // An early warning is shown too but answers false, so the caller can tell it from a used-up
    // range.
    return aviso->esgotada;
}

void MostraAvisoFaixaNossoNumero(const QString &Mensagem) {
    auto form = std::make_unique<TF_MensagemNossoNumero>();
    form->lblMensagem->setText(Mensagem);
    form->showModal();
}

} // namespace FaixaNossoNumero
