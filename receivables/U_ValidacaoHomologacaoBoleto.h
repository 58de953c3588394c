#pragma once
#include <QString>
#include <QStringList>

namespace kavra::db {
class DataSet;
}

// The boleto configuration of an account and collection species, once the
// bank homologated it, must stay as approved. Each boleto issued in a batch
// builds a fingerprint of the configuration in force (the homologation key):
// while the account is in homologation the key is stored (enciphered) and the
// user warned; once homologated it is compared with the stored one and every
// changed element becomes a divergence row for the divergence report.

// What the boleto generator hands the check: its title row and parameter rows
// (current rows) and the three texts it filled for the title.
struct DadosHomologacaoBoleto {
    kavra::db::DataSet *Q_Impressao_Boleto_Laser = nullptr;
    kavra::db::DataSet *Q_ParametrosFinanceiro = nullptr;
    kavra::db::DataSet *Q_Parametros = nullptr;
    QString V_ObservacaoBoleto;
    QString V_PostoAgencia;
    QString V_DadosAgenciaBoleto;   // six parts joined with "|"
};

// The check of the generator's current title. Statements run in whatever
// transaction is open; nothing is committed here.
void ValidaHomologacaoContaBoleto(const DadosHomologacaoBoleto &Form);
// Whether any divergence row exists.
bool ExisteDivergenciaHomologacao();

// The version-1 key: 53 values joined with "|" (the agency data counting as
// one value that holds six).
QString MontaChaveHomologacao(const DadosHomologacaoBoleto &Form);
// The label of a divergence at a 1-based element of a split key.
QString RotuloElementoHomologacao(int Elemento);
inline constexpr int ElementosChaveHomologacao = 58;
