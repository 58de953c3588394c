/*
 * Keeps one replaceable factory for the process, from which each issuing run gets its component,
 * and supplies the default whose account creation raises.
 */
#include "receivables/ComponenteBoleto.h"

#include "platform/core/Exception.h"

namespace {

std::unique_ptr<ComponenteBoleto> indisponivel() { return std::make_unique<ComponenteBoletoIndisponivel>(); }

ComponenteBoleto::Fabrica &fabrica() {
    static ComponenteBoleto::Fabrica f = indisponivel;
    return f;
}

} // namespace

std::unique_ptr<ComponenteBoleto> ComponenteBoleto::Cria() { return fabrica()(); }
// A null F puts the default back, so fabrica() never holds a null pointer for Cria to call.
void ComponenteBoleto::Instala(Fabrica F) { fabrica() = F ? F : indisponivel; }

void ComponenteBoletoIndisponivel::Cria(const QString &Classe) {
    throw kavra::Exception(QStringLiteral("O componente de boletos \"%1\" não está disponível nesta instalação. "
                                          "O boleto deste título não foi emitido: altere a conta corrente para emitir "
                                          "pelo sistema.")
                               .arg(Classe));
}
