#pragma once
#include <QString>
#include <QVariant>

#include <memory>

// An outside boleto component some accounts issue through instead of our
// engine. It is driven by member names, as an automation object: the account
// object's properties ("CodigoAgencia", "PadroesBoleto.PadroesBoletoImpresso.
// MargemSuperior"), its collection ("DocumentosCobranca.Clear", ".Add"), the
// document the collection added ("Documento.NossoNumero") and its methods.
class ComponenteBoleto {
public:
    virtual ~ComponenteBoleto() = default;
    // Creates the account object of the class; raises when the class is unknown.
    virtual void Cria(const QString &Classe) = 0;
    virtual void Define(const QString &Membro, const QVariant &Valor) = 0;
    virtual QVariant Le(const QString &Membro) = 0;
    virtual void Executa(const QString &Metodo, const QVariantList &Argumentos = {}) = 0;
    // Releases the account object.
    virtual void Libera() = 0;

    // The component of this installation; the default one says it is missing.
    static std::unique_ptr<ComponenteBoleto> Cria();
    // Replaces how components are made (tests, or a site that installs one).
    using Fabrica = std::unique_ptr<ComponenteBoleto> (*)();
    static void Instala(Fabrica F);
};

// What the installations of this system have: no such component. Creating
// it refuses with a message saying so.
class ComponenteBoletoIndisponivel : public ComponenteBoleto {
public:
    void Cria(const QString &Classe) override;
    void Define(const QString &, const QVariant &) override {}
    QVariant Le(const QString &) override { return {}; }
    void Executa(const QString &, const QVariantList &) override {}
    void Libera() override {}
};
