#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// The nosso-número range of a bank account: right before a boleto draws its
// next number, the range is checked and the user warned when it is used up
// or nearly so, to ask the bank for a new one.
namespace FaixaNossoNumero {

// What the check reads of the bank and the account. Counters and limits are
// digit texts: nosso números run to 20 digits, past what a double holds.
struct Faixa {
    QString tipoNumeracao = QStringLiteral("B");   // "B" one counter per bank, "C" per account
    QString numeroBoleto = QStringLiteral("0");    // last number issued
    QString nomeBanco, nomeConta;
    std::optional<QString> fim;                    // last number of the range; none = no range
    bool avisaFim = false;                         // FLAG_MENSAGEM = 1
    QString restaAviso = QStringLiteral("0");      // warn this many numbers before the end
};

struct Aviso {
    bool esgotada = false;   // the next number lies past the range
    QString mensagem;
};

// The warning a range gives, if any. The last number of the range is still
// valid: only a next number past it is exhausted.
std::optional<Aviso> Avalia(const Faixa &F);

// Reads the bank and account (none when they don't belong together).
std::optional<Faixa> Le(const QVariant &Banco, const QVariant &Conta);

// Checks the range of the bank and account, shows the warning, and returns
// whether the next number lies past the range. A database error is shown
// and answers false. The first argument is not read.
bool VerificaFaixaNossoNumero(const QVariant &, const QVariant &Banco, const QVariant &Conta);

// Shows the warning dialog with the message.
void MostraAvisoFaixaNossoNumero(const QString &Mensagem);

} // namespace FaixaNossoNumero
