#pragma once
#include <QString>
#include <QStringList>

// The message lines sent with a registered boleto, made from the account's
// (or bank's) message template.

// Letters with diacritics become the plain letter; any other character
// outside ASCII its nearest ASCII look-alike, or "?".
QString RemoveAcento(const QString &texto);

// What the template's placeholders take from the title row being registered.
struct DadosMensagemBoleto {
    double sequencialTitulo = 0;
    double descontoAbatimento = 0;
    double valorMulta = 0;
    double diasProtesto = 0;
};

// The template with its placeholders filled: invoice and order numbers,
// client and agent codes (looked up by the title), rebate, fine and protest
// texts. A lookup that fails leaves its placeholder as it stood.
QString PreencheMensagemBoleto(QString modelo, const DadosMensagemBoleto &dados);

// Up to eight lines, one per sentence (up to and including its "."), each
// trimmed, cut to 70 characters and without accents; text after the last "."
// is not sent. Always eight entries, empty where there is no sentence.
QStringList LinhasMensagemBoleto(const QString &mensagem);
