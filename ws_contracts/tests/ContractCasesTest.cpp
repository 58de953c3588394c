// Cases of single contracts that the generic contract tests do not reach:
// inherited element order, deep ownership, generic result members, the
// freight-payment request on the wire, and which module wins a shared name.
#include "ws_contracts/ApisulLog.h"
#include "ws_contracts/U_AverbacaoSeguroATM.h"
#include "ws_contracts/WSCTe.h"
#include "ws_contracts/WSCargas.h"
#include "ws_contracts/WSMDFe.h"
#include "ws_contracts/WSNFe.h"
#include "ws_contracts/WS_MDE.h"
#include "ws_contracts/WS_PamCard.h"
#include "ws_contracts/tests/ContractsTestSupport.h"

#include "platform/soap/XmlWriter.h"

#include <gtest/gtest.h>

using namespace kavra::soap;
using namespace kavra::ws::test;

namespace {

QStringList elementNames(const TRemotable &object) {
    QStringList names;
    for (int i = 0; i < object.ElementCount(); ++i)
        names << QString::fromUtf8(object.ElementAt(i).name);
    return names;
}

std::vector<const void *> g_freed;

// A point document holding a list of documents that hold lists of their own,
// `depth` levels down; counts every object it makes.
ObjectPtr documentTree(int depth, int &made) {
    ObjectPtr document = ApisulLog::SMPPontoDocumentoSMPModeloIntegracao.create();
    ++made;
    document->Assign(u"Valor", std::make_unique<TXSDecimal>(QStringLiteral("10.5")));
    ++made;
    if (depth > 0) {
        Array children;
        for (int i = 0; i < 2; ++i)
            children.items.emplace_back(documentTree(depth - 1, made));
        document->Assign(u"ListDocumentoSMP", std::move(children));
    }
    return document;
}

} // namespace

TEST(ContractCases, TripResultsWriteTheirBaseElementsFirst) {
    ObjectPtr result = ApisulLog::RetornoInsereSMP.create();
    EXPECT_EQ(elementNames(*result), (QStringList{"MensagensErro", "TransacaoOk", "MensagensAviso", "MensagensSucesso",
                                                   "AnoSMP", "IdSMP", "NumeroSMP"}));
    EXPECT_EQ(elementNames(*ApisulLog::RetornoInserePontoSMP.create()),
              (QStringList{"MensagensErro", "TransacaoOk", "MensagensAviso", "MensagensSucesso"}));
    // A rescheduled point adds its status after every element of the point.
    const QStringList point = elementNames(*ApisulLog::SMPPontoReprogramacaoModeloIntegracao.create());
    EXPECT_EQ(point.size(), 24);
    EXPECT_EQ(point.last(), "StatusPonto");
    EXPECT_EQ(point.first(), "Apelido");

    const Loaded loaded;
    Array errors;
    ObjectPtr message = ApisulLog::RetornoMensagem.create();
    message->Assign(u"Codigo", 7);
    message->Assign(u"Mensagem", "placa inválida");
    errors.items.emplace_back(std::move(message));
    result->Assign(u"NumeroSMP", 42);
    result->Assign(u"MensagensErro", std::move(errors));
    result->Assign(u"AnoSMP", qint16(2026));
    const QByteArray out = writeObject(*result, "InsereSMPResult", "urn:kavra:test", loaded.types) + '\n';
    EXPECT_EQ(QString::fromUtf8(out), golden("trip.xml", out));
}

TEST(ContractCases, NestedPointDocumentsAreFreedToTheFullDepth) {
    setReleaseHook([](const void *object) { g_freed.push_back(object); });
    g_freed.clear();
    int made = 0;
    ObjectPtr tree = documentTree(3, made);
    const void *root = tree.get();
    tree.reset();
    setReleaseHook(nullptr);
    EXPECT_EQ(made, 2 * (1 + 2 + 4 + 8));
    ASSERT_EQ(int(g_freed.size()), made);
    EXPECT_EQ(g_freed.back(), root); // the holder goes after everything it holds
    EXPECT_EQ(std::set<const void *>(g_freed.begin(), g_freed.end()).size(), g_freed.size());
}

// Elements whose flags, types or item names the tables single out: a result
// member's value is nillable unless it holds a plain value, a page's items are
// named after their type.
TEST(ContractCases, ElementsSingledOut) {
    struct Case {
        const RemotableClass *cls;
        const char *element;
        int flags;
        const RemotableClass *objectClass;
        const char *itemName;
    };
    const Case cases[] = {
        {&WSNFe::RetornoOfint2, "Objeto", 1, nullptr, ""},
        {&WSNFe::RetornoOfstring2, "Objeto", 5, nullptr, ""},
        {&WSNFe::RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2, "Objeto", 1, nullptr, ""},
        {&WSNFe::RetornoOfCanhotoNotaFiscal6G1AQy_Sx2, "Objeto", 5, &WSNFe::CanhotoNotaFiscal2, ""},
        {&WSMDFe::RetornoOfStatusMDFeCgwIm_SdB2, "Objeto", 1, nullptr, ""},
        {&WSCTe::RetornoOfArrayOfSituacaoCTepIzbOyUQ2, "Objeto", 5, nullptr, "[ArrayItemName=\"SituacaoCTe\"]"},
        {&WSNFe::PaginacaoOfProtocolosVQbIXuKl2, "Itens", 5, nullptr, "[ArrayItemName=\"Protocolos\"]"},
        {&WSNFe::PaginacaoOfNotaFiscal6G1AQy_Sx2, "Itens", 5, nullptr, "[ArrayItemName=\"NotaFiscal\"]"},
        {&WSMDFe::PaginacaoOfMDFeUBGeyIFJ2, "Itens", 5, nullptr, "[ArrayItemName=\"MDFe\"]"},
        {&WSCTe::PaginacaoOfint2, "Itens", 5, nullptr, "[ArrayItemName=\"int\"]"},
        {&WSCTe::Faturas2, "SituacaoFatura", 5, nullptr, ""}, // the one nillable enumeration
        {&WSCTe::CTeFatura2, "SituacaoFatura", 5, nullptr, ""},
        {&WSCTe::CCe2, "Status", 1, nullptr, ""},
        {&WSCTe::Titulo2, "StatusPagamento", 1, nullptr, ""},
        {&WSCTe::Titulo2, "CTe", 5, &WSCTe::CTe4, ""}, // the service's view, not the document
        {&WSCTe::DadosAverbacao2, "CTe", 5, &WSCTe::CTe3, ""},
        {&WSCTe::QuantidadeCarga2, "UnidadeMedida", 5, &WSCTe::UnidadeMedida3, ""},
        {&WSMDFe::MDFe2, "TransportadoraEmitente", 5, &WSMDFe::Empresa4, ""},
        {&WSMDFe::MDFeAquaviario2, "TransportadoraEmitente", 5, &WSMDFe::Empresa3, ""},
        {&WSNFe::NotaFiscal4, "ClassificacaoNFe", 5, nullptr, ""},
        {&WSNFe::NotaFiscal4, "ModalidadeFrete", 1, nullptr, ""},
        {&ApisulLog::PreSMPVeiculoModeloIntegracao2, "Autonomo", 5, nullptr, ""},
        {&ApisulLog::VeiculoModeloIntegracao2, "Autonomo", 1, nullptr, ""},
    };
    const Loaded loaded;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls->name) + "." + c.element);
        const ObjectPtr object = c.cls->create();
        const int at = int(elementNames(*object).indexOf(QString::fromLatin1(c.element)));
        ASSERT_GE(at, 0);
        EXPECT_EQ(object->ElementAt(at).flags, c.flags);
        EXPECT_EQ(object->ElementAt(at).objectClass, c.objectClass);
        EXPECT_EQ(loaded.types.externalPropName(*c.cls, c.element), QString::fromLatin1(c.itemName));
    }
    // The items of an NF-e page are the NF-e document, not the load's invoice
    // of the same name.
    EXPECT_EQ(WSNFe::PaginacaoOfNotaFiscal6G1AQy_Sx2.elements[0].type->itemClass, &WSNFe::NotaFiscal4);
    EXPECT_NE(loaded.types.entryOf(WSNFe::NotaFiscal4)->uri, loaded.types.entryOf(WSNFe::NotaFiscal3)->uri);
    // Names ordered by character code: capitals first.
    const QStringList cte = elementNames(*WSCTe::CTe4.create());
    EXPECT_LT(cte.indexOf("CFOP"), cte.indexOf("CentroResultado"));
    EXPECT_LT(cte.indexOf("AliquotaISS"), cte.indexOf("AliquotaIcmsDestinatario"));
    EXPECT_EQ(WSCTe::InformacaoManuseio.memberOrdinal(u"Im99"), 15);
}

TEST(ContractCases, SoapActionsOfTheNewPortTypes) {
    const Loaded loaded;
    const QString tns = loaded.ports.interfaceOf(WSNFe::INFe)->nameSpace;
    struct Case {
        const InterfaceInfo *port;
        const char *operation;
        QString action;
    };
    const Case cases[] = {
        {&WSNFe::INFe, "BuscarCanhoto", tns + "INFe/BuscarCanhoto"},
        {&WSMDFe::IMDFe, "AtualizarSituacaoMDFeAquaviario", tns + "IMDFe/AtualizarSituacaoMDFeAquaviario"},
        {&ApisulLog::ISMP, "FinalizaSMP", tns + "ISMP/FinalizaSMP"},
        {&U_AverbacaoSeguroATM::ATMWebSvrPortType, "averbaNFe", "urn:ATMWebSvr#averbaNFe"},
        {&WS_MDE::ISDM, "ConsultaNotasDestinadas", "urn:U_SDM-ISDM#ConsultaNotasDestinadas"},
        {&WS_PamCard::WSTransacional, "execute", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loaded.ports.soapAction(*c.port, c.operation), c.action) << c.operation;

    // Plain-value parameters carry no registration; the others their type's namespace.
    EXPECT_EQ(loaded.ports.paramInfo(WSNFe::INFe, "EnvioNFeColeta", "taraContainer"), nullptr);
    EXPECT_EQ(loaded.ports.paramInfo(WSNFe::INFe, "EnviarImagemCanhoto", "usuario"), nullptr);
    EXPECT_EQ(loaded.ports.paramInfo(WSNFe::INFe, "EnviarImagemCanhoto", "dataEntregaNotaCliente")->flags, 4);
    EXPECT_EQ(loaded.ports.paramInfo(WSMDFe::IMDFe, "BuscarMDFes", "tipoDocumentoRetorno")->flags, 0);
    EXPECT_EQ(loaded.ports.paramInfo(ApisulLog::ISMP, "InserePontoSMP", "idSMP"), nullptr);
    const auto *method = loaded.ports.methodInfo(WSNFe::INFe, "IntegrarNotaFiscal");
    EXPECT_EQ(optionValue(method->returnOptions, "ReturnName"), "IntegrarNotaFiscalResult");
    EXPECT_EQ(WSNFe::INFe.operation(u"IntegrarNotaFiscal")->result.objectClass, &WSNFe::RetornoOfint2);
    EXPECT_EQ(WS_MDE::ISDM.operation(u"XmlArmazenado")->result.kind, ValueKind::UnsignedByte);
    EXPECT_FALSE(WS_MDE::ISDM.operation(u"AS_Execute")->hasResult);
}

// The first module to register a namespace and XML name wins a look-up by
// name; each class keeps its own entry.
TEST(ContractCases, SharedNamesFindTheFirstModule) {
    const Loaded loaded;
    const QString pessoas = loaded.types.entryOf(WSNFe::Pessoa2)->uri;
    EXPECT_EQ(loaded.types.classByXmlName(pessoas, "Pessoa"), &WSCargas::Pessoa2);
    EXPECT_EQ(loaded.types.entryOf(WSMDFe::Pessoa2)->xmlName(), "Pessoa");
    // The one element class registered under another name.
    EXPECT_EQ(loaded.types.entryOf(WSMDFe::Empresa2)->name, "Empresa2");
    EXPECT_EQ(loaded.types.entryOf(WSMDFe::Empresa2)->xmlName(), "Empresa");
    EXPECT_EQ(loaded.types.entryOf(WSMDFe::Empresa2)->uri, pessoas);
    EXPECT_EQ(loaded.types.entryOf(WSNFe::StreamBody)->xmlName(), "StreamBody");
}

TEST(ContractCases, FreightPaymentRequestOnTheWire) {
    const Loaded loaded;
    auto request = [] {
        ObjectPtr r = WS_PamCard::requestTO.create();
        Array fields;
        for (const char *key : {"viagem.id", "viagem.cartao"}) {
            ObjectPtr field = WS_PamCard::fieldTO.create();
            field->Assign(u"key", key);
            if (QByteArray(key) == "viagem.id")
                field->Assign(u"value", "123");
            fields.items.emplace_back(std::move(field));
        }
        r->Assign(u"fields", std::move(fields));
        return r;
    };
    ObjectPtr withoutContext = request();
    ObjectPtr emptyContext = request();
    emptyContext->Assign(u"context", "");
    QByteArray out = writeObject(*withoutContext, "arg0", "urn:kavra:test", loaded.types) + '\n';
    out += writeObject(*emptyContext, "arg0", "urn:kavra:test", loaded.types) + '\n';
    // Every record of the received-invoice query is written whole.
    out += writeObject(*WS_MDE::NFeStruct.create(), "NFeStruct", "urn:kavra:test", loaded.types) + '\n';
    EXPECT_EQ(QString::fromUtf8(out), golden("small-services.xml", out));
}

// Everything the registries hold once every contract is loaded, in the order
// registered: port types with their operations and parameters, then every
// type with the module that registered it, the module a look-up by name finds,
// and the item names of its own elements.
TEST(ContractCases, RegistrySnapshotAfterLoad) {
    const Loaded loaded;
    QStringList lines;
    for (const auto &port : loaded.ports.interfaces()) {
        lines << QStringLiteral("interface %1 %2 ns=%3 encoding=%4 action=%5 options=%6")
                     .arg(port.module, QString::fromUtf8(port.info->name), port.nameSpace, port.wsdlEncoding,
                          port.defaultSOAPAction)
                     .arg(port.options);
        for (const auto &method : port.methods) {
            lines << QStringLiteral("  method %1 %2 %3").arg(method.internalName, method.returnOptions).arg(method.flags);
            for (const auto &param : method.params)
                lines << QStringLiteral("    param %1 %2 %3").arg(param.internalName, param.options).arg(param.flags);
        }
    }
    for (const auto &entry : loaded.types.entries()) {
        if (entry.module.isEmpty())
            continue; // the run time's own types
        QString winner;
        if (entry.cls) {
            const RemotableClass *first = loaded.types.classByXmlName(entry.uri, entry.xmlName());
            winner = loaded.types.entryOf(*first)->module + " " + QString::fromUtf8(first->name);
        } else {
            const TypeInfo *first = loaded.types.infoByXmlName(entry.uri, entry.xmlName());
            winner = loaded.types.entryOf(*first)->module + " " + QString::fromUtf8(first->name);
        }
        lines << QStringLiteral("%1 %2 %3 %4 %5 found=%6")
                     .arg(entry.module, entry.cls ? QStringLiteral("class") : QStringLiteral("type"), entry.name,
                          entry.uri, entry.xmlName(), winner);
        if (entry.cls)
            for (int i = 0; i < entry.cls->elementCount; ++i) {
                const QString element = QString::fromUtf8(entry.cls->elements[i].name);
                if (const QString item = loaded.types.externalPropName(*entry.cls, element); !item.isEmpty())
                    lines << QStringLiteral("  %1 %2").arg(element, item);
            }
    }
    const QByteArray snapshot = lines.join('\n').toUtf8() + '\n';
    EXPECT_EQ(QString::fromUtf8(snapshot), golden("registry.snapshot", snapshot));
}
