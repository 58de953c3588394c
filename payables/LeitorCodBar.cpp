/*
 * Prepares the barcode reader's port and picks the edit that takes a scanned code. Configuracao
 * yields the settings AbrePorta applies to a port such as NovaPorta makes; Codigo strips a packet
 * down to its code, and DestinoDoCodigo chooses by paying bank, layout and modality. Missing
 * parameters and a port that will not open come back as return values, so the caller can go on
 * without a reader.
 */
#include "payables/LeitorCodBar.h"

#include "frame/ParametrosLeitor.h"
#include "platform/ui/Application.h"

namespace LeitorCodBar {
namespace {

// The banks with a boleto page, and whether bills and taxes by barcode
// (kind "11") have a page of their own there.
struct PaginaBanco {
    int banco;
    bool paginaContaTributo;
};
constexpr PaginaBanco kPaginas[] = {
    {1, false},   {33, true},   {41, true},   {237, true}, {341, false}, {356, false}, {399, false},
    {409, false}, {422, false}, {637, true},  {745, false}, {756, true},
};

} // namespace

std::optional<kavra::serial::Settings> Configuracao(double Empresa, const QString &Estacao) {
    const auto parametros = LeParametrosLeitor(Empresa, Estacao);
    if (!parametros) return std::nullopt;
    // These defaults are the base over which the stored parameters are laid.
    kavra::serial::Settings padrao;
    padrao.baudRate = 9600;
    padrao.dataBits = QSerialPort::Data8;
    padrao.flowControl = QSerialPort::HardwareControl;
    return kavra::serial::applyParameters(padrao, parametros->porta);
}

std::unique_ptr<kavra::serial::PacketPort> NovaPorta(QObject *Dono) {
    return std::make_unique<kavra::serial::PacketPort>(QByteArray(), QByteArray("\r\n"), Dono);
}

bool AbrePorta(kavra::serial::PacketPort &Porta, const kavra::serial::Settings &Configuracao) {
    try {
        Porta.open(Configuracao);
        return true;
    } catch (const std::exception &) {
        kavra::ui::Application::instance().dialogs().error(
            QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
                           "parâmetros ou no botão \"Leitor\" desta Tela!"));
        return false;
    }
}

// Only the ends are trimmed: " 123 45" followed by a tab gives "123 45". A packet of blanks alone
// gives an empty string.
QString Codigo(const QString &Pacote) {
    qsizetype inicio = 0, fim = Pacote.size();
    while (inicio < fim && Pacote.at(inicio).unicode() <= ' ') ++inicio;
    while (fim > inicio && Pacote.at(fim - 1).unicode() <= ' ') --fim;
    return Pacote.mid(inicio, fim - inicio);
}

// Modality "11" at bank 237 goes to ContaTributo under "CNAB 240" and to Boleto under another
// layout. Bank 1 has no bill page and gives Boleto for every modality; a bank outside the table
// gives Nenhum.
Destino DestinoDoCodigo(int BancoModalidade, const QString &LeiautePagfor, const QString &Modalidade) {
    for (const PaginaBanco &p : kPaginas) {
        if (p.banco != BancoModalidade) continue;
        // Only Bradesco's CNAB 240 page has a bill page; its Pag-For page has one barcode edit.
        const bool temConta = p.paginaContaTributo && (p.banco != 237 || LeiautePagfor == u"CNAB 240");
        return temConta && Modalidade == u"11" ? Destino::ContaTributo : Destino::Boleto;
    }
    return Destino::Nenhum;
}

} // namespace LeitorCodBar
