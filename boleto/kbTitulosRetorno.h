#pragma once
// The titles of a collection return as the screen and the console show them:
// each kept compact in a temporary file as it is read, looked up among the
// titles it answers for, and tallied for the summary line.

#include "boleto/kbCobrancaLote.h"
#include "platform/core/RegistrosTemporarios.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavra::db {
class Connection;
}

namespace kavra::boleto {

// The key of the receivable title a return title answers for, or none.
using TkbLocalizaTitulo = std::function<std::optional<QString>(const TkbTitulo &)>;

// One indexed lookup per record: the title of the record's bank whose bank
// number is the record's nosso número, as written or without its leading
// zeros. The key shown is "NUMERO_TITULO/PARCELA".
TkbLocalizaTitulo LocalizaTituloReceber(kavra::db::Connection &Conexao);

class TkbTitulosRetorno final : public TkbDestinoRetorno {
public:
    // The first records without a title are listed by key; past that only counted.
    static constexpr int kMaximoSemTitulo = 1000;

    explicit TkbTitulosRetorno(TkbLocalizaTitulo Localiza = {});

    void Titulo(const TkbCobranca &Lote, const TkbTitulo &T, qint64 Linha) override;
    void Descarta() override;
    // Everything written out; a failing disk raises kavra::Exception.
    void Conclui() { m_registros->Conclui(); }

    int Quantidade() const { return m_registros->Quantidade(); }
    // A title as read (the fields the report shows) and the key of the
    // title it answers for (empty: none); false when it does not read back.
    bool Le(int Indice, TkbTitulo &T, QString &Chave) const;

    qint64 ComTitulo() const { return m_comTitulo; }
    qint64 SemTitulo() const { return m_semTitulo; }
    // "Linha N: nosso número "X" sem título a receber", the first ones.
    QStringList ListaSemTitulo() const;
    // Records read, with and without a title, and count and amount per occurrence.
    QString Resumo() const;

private:
    TkbLocalizaTitulo m_localiza;
    std::unique_ptr<kavra::retorno::RegistrosTemporarios> m_registros;
    QByteArray m_registro;
    qint64 m_comTitulo = 0, m_semTitulo = 0;
    QStringList m_semTituloListados;
    struct Total {
        qint64 registros = 0;
        double valor = 0;
    };
    std::map<TTipoOcorrencia, Total> m_ocorrencias;
};

} // namespace kavra::boleto
