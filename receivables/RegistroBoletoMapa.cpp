/*
 * Turns data set rows into the JSON objects sent to the registration service, driven by tables
 * instead of code per field. Each table entry pairs a data set column with a JSON key and a type.
 * PreencheObjeto walks a table in order over the current row, and ConverteCampo decides each
 * value: a default when there is no column, the converted field when there is one, or nothing when
 * the field's type does not suit. A new field of a known type needs only a new table entry.
 */
#include "receivables/RegistroBoletoMapa.h"

#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using kavra::db::FieldType;

// An empty column name marks a key with no source in the data set: it goes out as an empty string.
// Columns named like their key are expected from the query already under that name. Dates here are
// tpString, so the field's own text is sent, not the dd-mm-yyyy of tpDate. Only VALOR is money,
// and its key is left out if the column is not a Float.
const MapaCampos &MapaTituloRegistro() {
    static const MapaCampos mapa{
        {u"LOCAL_PAGAMENTO"_qs, u"TituloLocalPagamento"_qs, tpString},
        {u"CONTA_CORRENTE_DEFAULT"_qs, u"CedenteContaNumero"_qs, tpString},
        {u"DIGITO_CONTA_CORRENTE_DEFAULT"_qs, u"CedenteContaNumeroDV"_qs, tpString},
        {u"ID_ESPECIE_COBRANCA"_qs, u"CedenteConvenioNumero"_qs, tpString},
        {u"CODIGO_BANCO"_qs, u"CedenteContaCodigoBanco"_qs, tpString},
        {u"CNPJ_CLIENTE"_qs, u"SacadoCPFCNPJ"_qs, tpString},
        {u"EMAIL_FINANCEIRO"_qs, u"SacadoEmail"_qs, tpString},
        {u"ENDERECO_NUMERO_REGISTRO"_qs, u"SacadoEnderecoNumero"_qs, tpString},
        {u"BAIRRO"_qs, u"SacadoEnderecoBairro"_qs, tpString},
        {u"CEP"_qs, u"SacadoEnderecoCep"_qs, tpString},
        {u"CIDADE"_qs, u"SacadoEnderecoCidade"_qs, tpString},
        {u"COMPLEMENTO_CEDENTE"_qs, u"SacadoEnderecoComplemento"_qs, tpString},
        {u"ENDERECO"_qs, u"SacadoEnderecoLogradouro"_qs, tpString},
        {u"SacadoEnderecoPais"_qs, u"SacadoEnderecoPais"_qs, tpString},
        {u"UF"_qs, u"SacadoEnderecoUf"_qs, tpString},
        {u"NOME_CLIENTE"_qs, u"SacadoNome"_qs, tpString},
        {u"SacadoTelefone"_qs, u"SacadoTelefone"_qs, tpString},
        {u"SacadoCelular"_qs, u"SacadoCelular"_qs, tpString},
        {u"DATA_EMISSAO"_qs, u"TituloDataEmissao"_qs, tpString},
        {u"DATA_VENCIMENTO"_qs, u"TituloDataVencimento"_qs, tpString},
        {u"NUMERO_TITULO_BANCO"_qs, u"TituloNossoNumero"_qs, tpString},
        {u"NUMERO_TITULO"_qs, u"TituloNumeroDocumento"_qs, tpString},
        {u"VALOR"_qs, u"TituloValor"_qs, tpMoney},
        {u"ACEITE_COBRANCA"_qs, u"TituloAceite"_qs, tpString},
        {u"TituloDocEspecie"_qs, u"TituloDocEspecie"_qs, tpString},
        {QString(), u"TituloCodDesconto"_qs, tpString},
        {u"DATA_DESCONTO"_qs, u"TituloDataDesconto"_qs, tpString},
        {u"DESCONTO"_qs, u"TituloValorDescontoTaxa"_qs, tpString},
        {QString(), u"TituloCodDesconto2"_qs, tpString},
        {QString(), u"TituloDataDesconto2"_qs, tpString},
        {QString(), u"TituloValorDescontoTaxa2"_qs, tpString},
        {QString(), u"TituloCodigoJuros"_qs, tpString},
        {QString(), u"TituloDataJuros"_qs, tpString},
        {QString(), u"TituloValorJuros"_qs, tpString},
        {u"TituloCodigoMulta"_qs, u"TituloCodigoMulta"_qs, tpString},
        {u"TituloDataMulta"_qs, u"TituloDataMulta"_qs, tpString},
        {u"MULTA"_qs, u"TituloValorMultaTaxa"_qs, tpString},
        {u"TituloCodProtesto"_qs, u"TituloCodProtesto"_qs, tpString},
        {u"DIAS_PROTESTO"_qs, u"TituloPrazoProtesto"_qs, tpString},
        {QString(), u"TituloCodBaixaDevolucao"_qs, tpString},
        {QString(), u"TituloPrazoBaixa"_qs, tpString},
        {QString(), u"TituloSacadorAvalista"_qs, tpString},
        {QString(), u"TituloSacadorAvalistaEndereco"_qs, tpString},
        {QString(), u"TituloSacadorAvalistaCidade"_qs, tpString},
        {QString(), u"TituloSacadorAvalistaCEP"_qs, tpString},
        {QString(), u"TituloSacadorAvalistaUF"_qs, tpString},
        {QString(), u"TituloInscricaoSacadorAvalista"_qs, tpString},
        {QString(), u"TituloEmissaoBoleto"_qs, tpString},
        {QString(), u"TituloCategoria"_qs, tpString},
        {QString(), u"TituloPostagemBoleto"_qs, tpString},
        {QString(), u"TituloCodEmissaoBloqueto"_qs, tpString},
        {QString(), u"TituloOutrosAcrescimos"_qs, tpString},
        {QString(), u"TituloInformacoesAdicionais"_qs, tpString},
        {QString(), u"TituloInstrucoes"_qs, tpString},
        {QString(), u"TituloParcela"_qs, tpString},
        {QString(), u"TituloVariacaoCarteira"_qs, tpString},
        {QString(), u"TituloCodigoReferencia"_qs, tpString},
        {QString(), u"TituloTipoCobranca"_qs, tpString},
    };
    return mapa;
}

// Without its column the request still carries TipoImpressao, as 0.
const MapaCampos &MapaImpressaoRegistro() {
    static const MapaCampos mapa{{u"TIPO_IMPRESSAO_REGISTRO"_qs, u"TipoImpressao"_qs, tpInteger}};
    return mapa;
}

// An absent column and an unsuitable one differ: a null campo gives a default of the entry's type,
// so the key is still sent, while nullopt makes PreencheObjeto leave the key out.
std::optional<QJsonValue> ConverteCampo(const TDeDadosParaJSON &entrada, const kavra::db::Field *campo) {
    if (!campo) {
        // Each type listed returns here, which keeps a null campo from reaching dataType below. A
        // type added to the enumeration needs a case in both switches.
        switch (entrada.TipoDoCampoJSON) {
        case tpString: return QJsonValue(QString());
        case tpNumeric:
        case tpInteger:
        case tpMoney: return QJsonValue(0);
        case tpBoolean: return QJsonValue(false);
        case tpDate:
        case tpDateTime: return QJsonValue(QJsonValue::Null);
        }
    }
    const FieldType tipo = campo->dataType();
    switch (entrada.TipoDoCampoJSON) {
    case tpString:
        // The service refuses the capital A with acute; other accents travel.
        return QJsonValue(campo->asString().replace(u'Á', u'A'));
    case tpNumeric:
        // A Float travels as text and an Integer as a JSON number; another field type leaves the
        // key out.
        if (tipo == FieldType::Float) return QJsonValue(campo->asString());
        if (tipo == FieldType::Integer) return QJsonValue(campo->asInteger());
        return std::nullopt;
    case tpInteger: return QJsonValue(campo->asInteger());
    case tpBoolean: return QJsonValue(campo->asBoolean());
    case tpDate:
        // An empty date becomes JSON null rather than the text of some default date.
        if (campo->asString().trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
        return QJsonValue(kavra::ptbr::formatDateTime(u"dd-mm-yyyy"_qs, campo->asDateTime()));
    case tpDateTime:
        if (campo->asString().trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
        // nn stands for minutes, as mm is the month, and the quoted T is literal: 5 March 2024 at
        // 14:07:09.250 gives "05-03-2024T14:07:09.250".
        return QJsonValue(kavra::ptbr::formatDateTime(u"dd-mm-yyyy\"T\"hh:nn:ss.zzz"_qs, campo->asDateTime()));
    case tpMoney:
        if (tipo != FieldType::Float) return std::nullopt;
        return QJsonValue(kavra::ptbr::formatMoney(campo->asFloat()));
    }
    return std::nullopt;
}

void PreencheObjeto(const MapaCampos &mapa, kavra::db::DataSet &dados, kavra::net::OrderedJsonObject &objeto) {
    for (const TDeDadosParaJSON &entrada : mapa) {
        // An entry without a column and a column the data set lacks both end as a null campo, so a
        // misspelled column name sends a default and raises no error.
        const kavra::db::Field *campo = entrada.NomeColunaDataSet.isEmpty() ? nullptr : dados.findField(entrada.NomeColunaDataSet);
        if (auto valor = ConverteCampo(entrada, campo)) objeto.insert(entrada.NomeColunaAPI, *valor);
    }
}
