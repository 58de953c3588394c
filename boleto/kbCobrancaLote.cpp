#include "boleto/kbCobrancaLote.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/QuadroRetorno.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cassert>

namespace kavra::boleto {

void TkbTituloList::conferirIndice(int Index, int Limite) const {
    if (Index < 0 || Index >= Limite)
        throw kavra::Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
}

int TkbTituloList::Add(const TkbTitulo &ATitulo) {
    auto copia = std::make_unique<TkbTitulo>();
    copia->Assign(ATitulo);
    m_itens.push_back(std::move(copia));
    return Count() - 1;
}

void TkbTituloList::Insert(int Index, TkbTitulo *ATitulo) {
    assert(ATitulo && !ATitulo->parent());
    conferirIndice(Index, Count() + 1);
    m_itens.insert(m_itens.begin() + Index, std::unique_ptr<TkbTitulo>(ATitulo));
}

TkbTitulo *TkbTituloList::GetItem(int Index) const {
    conferirIndice(Index, Count());
    return m_itens[size_t(Index)].get();
}

void TkbTituloList::SetItem(int Index, TkbTitulo *ATitulo) {
    assert(ATitulo && !ATitulo->parent());
    conferirIndice(Index, Count());
    if (m_itens[size_t(Index)].get() != ATitulo) m_itens[size_t(Index)].reset(ATitulo);
}

int TkbTituloList::IndexOf(const TkbTitulo *ATitulo) const {
    for (int i = 0; i < Count(); ++i)
        if (m_itens[size_t(i)].get() == ATitulo) return i;
    return -1;
}

int TkbTituloList::Remove(const TkbTitulo *ATitulo) {
    const int i = IndexOf(ATitulo);
    if (i >= 0) m_itens.erase(m_itens.begin() + i);
    return i;
}

// ---------------------------------------------------------------------------

namespace {

void gravarArquivo(const QString &nome, const QStringList &linhas) {
    QByteArray dados;
    dados.reserve(linhas.isEmpty() ? 0 : linhas.size() * (linhas.first().size() + 2));
    for (const QString &l : linhas) {
        dados += kavra::cp1252::encode(l);
        dados += "\r\n";
    }
    // Written aside and renamed over the old file, so a failure leaves no half file.
    QSaveFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() || !arquivo.commit())
        throw kavra::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                   .arg(nome, arquivo.errorString()));
}

QString decodificar(const QByteArray &dados) {
    if (auto codificacao = QStringConverter::encodingForData(dados)) {
        QStringDecoder decodificador(*codificacao);
        return decodificador.decode(dados);
    }
    return kavra::cp1252::decode(dados);
}

// CR LF, LF or CR end a line; the last line needs no ending. Blank lines,
// blanks past the record width and a Ctrl-Z end mark are not records.
QStringList linhasDoArquivo(const QString &texto) {
    QStringList linhas;
    int largura = -1;
    auto acrescenta = [&](QStringView linha) {
        if (largura < 0) largura = kavra::retorno::LarguraDoHeader(linha);
        const QStringView registro = kavra::retorno::Registro(linha, largura);
        if (!registro.isEmpty()) linhas.append(registro.toString());
    };
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c != u'\r' && c != u'\n') continue;
        acrescenta(QStringView(texto).mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n') ++i;
        inicio = i + 1;
    }
    if (inicio < n) acrescenta(QStringView(texto).mid(inicio));
    return linhas;
}

// The frame of the whole file, before any bank reads a title of it: a
// file cut short, a title lost or repeated, a T without its U is refused.
void conferirQuadro(const QStringList &linhas, int largura) {
    kavra::retorno::Quadro240 quadro240({'T', true});
    kavra::retorno::QuadroSequencial quadro400(400, "12345678");
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas[i].size() != largura)
            kavra::retorno::FalhaLinha(i + 1, QStringLiteral("%1 posições em vez de %2").arg(linhas[i].size()).arg(largura));
        const QByteArray bytes = linhas[i].toLatin1();
        if (largura == 240) quadro240.Linha(bytes, i + 1);
        else quadro400.Linha(bytes, i + 1);
    }
    if (largura == 240) quadro240.Fim(linhas.size());
    else quadro400.Fim(linhas.size());
}

[[noreturn]] void naoERetorno(const QString &nome, const char *leiaute) {
    throw kavra::Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout ") +
                           QString::fromLatin1(leiaute));
}

} // namespace

bool TkbCobranca::GerarRemessa() {
    if (Titulos.Count() == 0)
        throw kavra::Exception(QStringLiteral(
            "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    QStringList remessa;
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;
    const QString codigo = FormatarCampo(Titulos[0].Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
    const bool gerou = DespacharBanco(codigo, kErrosGerarRemessa, [&](TkbRegraBanco &regra) {
        return regra.GerarRemessa(this, remessa);
    });
    if (gerou) gravarArquivo(NomeArquivo, remessa);
    return gerou;
}

bool TkbCobranca::LerRetorno() {
    Titulos.Clear();
    QFile arquivo(NomeArquivo);
    if (!QFileInfo(NomeArquivo).isFile())
        throw kavra::Exception(QStringLiteral("O arquivo %1 não foi localizado").arg(NomeArquivo));
    if (arquivo.size() > kTamanhoMaximoRetorno)
        throw kavra::Exception(QStringLiteral("O arquivo %1 é grande demais para um retorno de cobrança")
                                   .arg(NomeArquivo));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw kavra::Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                   .arg(NomeArquivo, arquivo.errorString()));
    const QStringList linhas = linhasDoArquivo(decodificar(arquivo.readAll()));
    if (linhas.isEmpty()) throw kavra::Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));

    const QString &header = linhas.first();
    QString banco;
    if (header.size() == 240) {
        LayoutArquivo = laCNAB240;
        if (header[142] != u'2') naoERetorno(NomeArquivo, "CNAB240");
        banco = header.left(3);
    } else if (header.size() == 400) {
        LayoutArquivo = laCNAB400;
        if (!header.startsWith(QLatin1String("02RETORNO01COBRANCA"))) naoERetorno(NomeArquivo, "CNAB400");
        banco = header.mid(76, 3);
    } else {
        LayoutArquivo = laOutro;
        naoERetorno(NomeArquivo, "CNAB240 ou CNAB400");
    }
    conferirQuadro(linhas, int(header.size()));
    TipoMovimento = tmRetorno;
    const bool leu = DespacharBanco(banco, kErrosLerRetorno, [&](TkbRegraBanco &regra) {
        return regra.LerRetorno(this, linhas);
    });
    // A bank without a return layout reads nothing: that is no empty return.
    if (!leu) LancarErroDespacho(kErrosLerRetorno.semOperacao, banco);
    return true;
}

} // namespace kavra::boleto
