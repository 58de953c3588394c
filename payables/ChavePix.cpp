/*
 * Maps PIX key types between list index and stored value, limits what can be typed for each, and
 * checks and normalizes the finished key. AceitaTecla and FormataTelefone act during typing;
 * VerificaChave judges the whole text afterwards and returns the form to store, or throws after
 * showing the message.
 */
#include "payables/ChavePix.h"

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckCGC.h"
#include "platform/ui/CheckCPF.h"

namespace ChavePix {
namespace {

[[noreturn]] void recusa(const QString &texto) {
    kavra::ui::Application::instance().dialogs().error(texto + u"\rFavor verificar."_qs);
    throw kavra::Abort();
}

// An empty text passes, so the length has to be checked first, as VerificaChave does.
bool digitos(const QString &s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QString ValorTipo(int Indice) { return Indice >= Telefone && Indice <= DadosBancarios ? u"0"_qs + QString::number(Indice + 1) : QString(); }

// Searches through ValorTipo, so both directions share one mapping: " 03 " gives 2.
int IndiceTipo(const QString &Valor) {
    for (int i = Telefone; i <= DadosBancarios; ++i)
        if (ValorTipo(i) == Valor.trimmed()) return i;
    return -1;
}

int TamanhoMaximo(int Indice) {
    switch (Indice) {
    // "+55" plus an area code and nine digits makes 14.
    case Telefone: return 14;
    case Email: return 77;
    case CpfCnpj: return 14;
    default: return 40;
    }
}

bool AceitaTecla(int Indice, QChar Tecla) {
    if (Indice != Telefone && Indice != CpfCnpj) return true;
    return (Tecla >= u'0' && Tecla <= u'9') || Tecla == QChar(8);
}

QString FormataTelefone(int Indice, const QString &Texto) {
    // Acts on a lone digit: "1" becomes "+551", while longer or pasted text stays as it is.
    if (Indice == Telefone && Texto.size() == 1 && Texto.at(0) >= u'0' && Texto.at(0) <= u'9') return u"+55"_qs + Texto;
    return Texto;
}

QString VerificaChave(int Indice, const QString &Texto) {
    const QString chave = Texto.trimmed();
    if (chave.isEmpty()) return chave;
    if (Indice == Email) {
        const qsizetype arroba = chave.indexOf(u'@');
        if (arroba <= 0 || arroba == chave.size() - 1) recusa(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto"));
    } else if (Indice == CpfCnpj) {
        if (chave.size() != 11 && chave.size() != 14) recusa(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!"));
        // The digit test runs first, so the check-digit classes receive digits alone.
        const bool valido = digitos(chave) && (chave.size() == 11 ? TCheckCPF().IsValid(chave) : TCheckCGC().IsValid(chave));
        if (!valido) recusa(QStringLiteral("Tipo Chave CPF/CNPJ com dígito verificador inválido!"));
    }
    // E-mail addresses are kept in lower case, random keys as the payee gave
    // them (banks match them without case); every other key is a code.
    switch (Indice) {
    case Email: return chave.toLower();
    case Aleatoria: return chave;
    default: return chave.toUpper();
    }
}

} // namespace ChavePix
