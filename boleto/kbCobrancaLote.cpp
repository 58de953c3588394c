#include "boleto/kbCobrancaLote.h"

#include "boleto/kbArquivoCobranca.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/LeitorLinhas.h"
#include "platform/core/QuadroRetorno.h"
#include "platform/core/Temporarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <cassert>
#include <memory>
#include <optional>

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
    kavra::arquivo::gravaInteiro(nome, dados);
}

[[noreturn]] void naoERetorno(const QString &nome, const char *leiaute) {
    throw kavra::Exception(nome + QStringLiteral(" não é um arquivo de retorno de cobrança com layout ") +
                           QString::fromLatin1(leiaute));
}

// The records of a return file as text, one at a time: Windows-1252, or
// UTF-8 behind its byte-order mark; blank lines, blanks past the record
// width and a Ctrl-Z end mark are not records.
class RegistrosDoArquivo {
public:
    // Nome is the file as the clerk named it, for messages.
    RegistrosDoArquivo(kavra::retorno::ArquivoRetorno &Arquivo, const QString &Nome) : m_nome(Nome), m_leitor(Arquivo, 400) {}

    // The next record, numbered from 1; false at the end.
    bool Proximo(QString &Registro) {
        QByteArrayView bytes;
        while (Linha(bytes)) {
            const QString texto = m_utf8 ? QString::fromUtf8(bytes) : kavra::cp1252::decode(bytes);
            if (m_largura < 0) m_largura = kavra::retorno::LarguraDoHeader(texto);
            const QStringView registro = kavra::retorno::Registro(texto, m_largura);
            if (registro.isEmpty()) continue;
            Registro = registro.toString();
            ++m_numero;
            return true;
        }
        return false;
    }
    qint64 Numero() const { return m_numero; }

private:
    // The first line says the encoding; one far longer than any layout is no return.
    bool Linha(QByteArrayView &Bytes) {
        if (m_leitor.Numero() > 0) return m_leitor.Proxima(Bytes);
        try {
            if (!m_leitor.Proxima(Bytes)) return false;
        } catch (const kavra::Exception &) {
            naoERetorno(m_nome, "CNAB240 ou CNAB400");
        }
        m_utf8 = Bytes.startsWith("\xEF\xBB\xBF");
        if (m_utf8) Bytes = Bytes.sliced(3);
        return true;
    }

    QString m_nome;
    kavra::retorno::LeitorLinhas m_leitor;
    bool m_utf8 = false;
    int m_largura = -1;
    qint64 m_numero = 0;
};

// A file in UTF-16 or UTF-32 (its byte-order mark says so) is read from a
// UTF-8 copy, so that reading it line by line sees its line ends; null for
// any other file.
std::unique_ptr<QTemporaryFile> copiaUtf8(kavra::retorno::ArquivoRetorno &Arquivo) {
    QFile &original = Arquivo.Inicio();
    const std::optional<QStringConverter::Encoding> codificacao = QStringConverter::encodingForData(original.peek(4));
    if (!codificacao || *codificacao == QStringConverter::Utf8) return nullptr;
    auto copia = std::make_unique<QTemporaryFile>(kavra::arquivo::pastaTemporaria() + QStringLiteral("kavra-retorno-XXXXXX"));
    if (!copia->open())
        throw kavra::Exception(QStringLiteral("Não foi possível criar o arquivo temporário do retorno: %1")
                                   .arg(copia->errorString()));
    QStringDecoder decodificador(*codificacao);
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    while (!original.atEnd()) {
        const QByteArray bytes = utf8.encode(decodificador.decode(original.read(1 << 20)));
        if (copia->write(bytes) != bytes.size())
            throw kavra::Exception(QStringLiteral("Não foi possível gravar o arquivo temporário do retorno %1: %2")
                                       .arg(copia->fileName(), copia->errorString()));
    }
    if (!copia->flush())
        throw kavra::Exception(QStringLiteral("Não foi possível gravar o arquivo temporário do retorno %1: %2")
                                   .arg(copia->fileName(), copia->errorString()));
    return copia;
}

// The frame of the whole file, before any bank reads a title of it: a
// file cut short, a title lost or repeated, a T without its U is refused.
class QuadroCobranca {
public:
    explicit QuadroCobranca(int Largura) : m_largura(Largura) {}
    void Registro(const QString &Registro, qint64 Numero) {
        if (Registro.size() != m_largura)
            kavra::retorno::FalhaLinha(Numero, QStringLiteral("%1 posições em vez de %2").arg(Registro.size()).arg(m_largura));
        const QByteArray bytes = Registro.toLatin1();
        if (m_largura == 240) m_quadro240.Linha(bytes, Numero);
        else m_quadro400.Linha(bytes, Numero);
    }
    void Fim(qint64 Registros) const {
        if (m_largura == 240) m_quadro240.Fim(Registros);
        else m_quadro400.Fim(Registros);
    }

private:
    int m_largura;
    kavra::retorno::Quadro240 m_quadro240{{'T', true}};
    kavra::retorno::QuadroSequencial m_quadro400{400, "12345678"};
};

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

void TkbCobranca::TituloLido(const TkbTitulo &T, qint64 Linha) {
    if (Destino) Destino->Titulo(*this, T, Linha);
    else Titulos.Add(T);
}

bool TkbCobranca::LerRetorno() {
    Titulos.Clear();
    if (!QFileInfo(NomeArquivo).isFile())
        throw kavra::Exception(QStringLiteral("O arquivo %1 não foi localizado").arg(NomeArquivo));

    // Opened once: both passes read the same open file (or its private copy).
    kavra::retorno::ArquivoRetorno original(NomeArquivo);
    const std::unique_ptr<QTemporaryFile> copia = copiaUtf8(original);
    std::optional<kavra::retorno::ArquivoRetorno> daCopia;
    if (copia) daCopia.emplace(copia->fileName());
    kavra::retorno::ArquivoRetorno &lido = daCopia ? *daCopia : original;

    // First pass: the header says what the file is, then the whole frame.
    QString header, registro;
    qint64 registros = 0;
    {
        RegistrosDoArquivo arquivo(lido, NomeArquivo);
        if (!arquivo.Proximo(header))
            throw kavra::Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
        if (header.size() == 240) {
            LayoutArquivo = laCNAB240;
            if (header[142] != u'2') naoERetorno(NomeArquivo, "CNAB240");
        } else if (header.size() == 400) {
            LayoutArquivo = laCNAB400;
            if (!header.startsWith(QLatin1String("02RETORNO01COBRANCA"))) naoERetorno(NomeArquivo, "CNAB400");
        } else {
            LayoutArquivo = laOutro;
            naoERetorno(NomeArquivo, "CNAB240 ou CNAB400");
        }
        QuadroCobranca quadro(int(header.size()));
        quadro.Registro(header, 1);
        while (arquivo.Proximo(registro)) quadro.Registro(registro, arquivo.Numero());
        registros = arquivo.Numero();
        quadro.Fim(registros);
    }
    const QString banco = header.size() == 240 ? header.left(3) : header.mid(76, 3);
    TipoMovimento = tmRetorno;

    // Second pass: the bank reads the records up to its trailers.
    try {
        DespacharBanco(banco, kErrosLerRetorno, [&](TkbRegraBanco &regra) {
            const std::unique_ptr<TkbLeitorRetorno> leitor = regra.LeitorRetorno(*this);
            // A bank without a return layout reads nothing: that is no empty return.
            if (!leitor) {
                if (!regra.LerRetorno(this, {header})) LancarErroDespacho(kErrosLerRetorno.semOperacao, banco);
                return;
            }
            RegistrosDoArquivo arquivo(lido, NomeArquivo);
            arquivo.Proximo(registro);
            leitor->Linha(TkbLinhaRetorno(registro, 1));
            const qint64 fim = registros - leitor->Trailers();
            while (arquivo.Numero() < fim && arquivo.Proximo(registro))
                leitor->Linha(TkbLinhaRetorno(registro, int(arquivo.Numero())));
            leitor->Fim();
        });
    } catch (...) {
        Titulos.Clear();
        if (Destino) Destino->Descarta();
        throw;
    }
    return true;
}

} // namespace kavra::boleto
