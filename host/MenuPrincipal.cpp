/*
 * Holds the table of menu items and runs an item as if its command had been typed. executaItem
 * first gets the clerk's answers as an argument list, then finds the command by name and runs it
 * on a context with those arguments and an output of its own. What was printed is shown in a
 * window, and the command's return code goes back to the caller.
 */
#include "host/MenuPrincipal.h"

#include "host/SaidaComando.h"

#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

namespace kavra::host {

// Built once, on the first call, and shared afterwards. An item's command must be the name of a
// registered HostCommand, and items meant for one menu must spell its title alike, ampersand
// included.
const QList<ItemMenu> &itensMenu() {
    using P = Pergunta;
    static const QList<ItemMenu> itens{
        // menu, item, command, its fixed arguments, what it asks first
        {u"&Receber"_qs, u"Títulos a &Receber"_qs, u"titulos"_qs, {}, {}},
        {u"&Receber"_qs, u"&Liquidação de Títulos"_qs, u"liquidacao"_qs, {}, {}},
        {u"&Receber"_qs, u"Emitir &Boleto de um Título..."_qs, u"boletos"_qs, {},
         {{u"--numero"_qs, u"Número do título a receber:"_qs, P::Texto, u"7001/01"_qs}}},
        {u"&Receber"_qs, u"Impressão de &Cheques"_qs, u"cheques"_qs, {}, {}},
        {u"&Cobrança"_qs, u"&Remessa de Cobrança..."_qs, u"cobranca"_qs, {u"remessa"_qs},
         {{u"--banco"_qs, u"Código do banco:"_qs, P::Texto, u"341"_qs},   // a bank that writes the 400 file
          {u"--layout"_qs, u"Leiaute (240 ou 400):"_qs, P::Texto, u"400"_qs},
          {u"--saida"_qs, u"Arquivo de remessa"_qs, P::SalvarArquivo, {}}}},
        {u"&Cobrança"_qs, u"Retorno de &Cobrança..."_qs, u"cobranca"_qs, {u"retorno"_qs},
         {{u"--arquivo"_qs, u"Arquivo de retorno de cobrança"_qs, P::AbrirArquivo, {}}}},
        {u"&Pagamentos"_qs, u"Títulos a &Pagar"_qs, u"tela"_qs, {u"titulos-pagar"_qs}, {}},
        {u"&Pagamentos"_qs, u"&Modalidade de Pagamento de um Título..."_qs, u"tela"_qs, {u"modalidade"_qs},
         {{u"--numero"_qs, u"Número do título a pagar:"_qs, P::Texto, {}}}},
        {u"&Pagamentos"_qs, u"Processar Arquivo &Retorno"_qs, u"retorno"_qs, {}, {}},
        {u"&Devolução"_qs, u"&Devolução de Produtos de uma Nota..."_qs, u"devolucao"_qs, {},
         {{u"--numero"_qs, u"Número da nota fiscal de saída devolvida:"_qs, P::Texto, {}}}},
        {u"&Devolução"_qs, u"&Pedido de Devolução"_qs, u"pedido-devolucao"_qs, {}, {}},
        {u"&Devolução"_qs, u"D&etalhes da Devolução de um Título..."_qs, u"detalhes-devolucao"_qs, {},
         {{u"--numero"_qs, u"Número do título a receber:"_qs, P::Texto, {}}}},
        {u"&Devolução"_qs, u"&Motivos de Devolução"_qs, u"motivos"_qs, {}, {}},
        {u"Cadas&tros"_qs, u"Cadastro de &Bancos"_qs, u"tela"_qs, {u"banco"_qs}, {}},
    };
    return itens;
}

// Starts from the fixed arguments and adds a flag and its answer for each question: the return
// file item gives "retorno", "--arquivo" and the path chosen.
std::optional<QStringList> argumentosDoItem(const ItemMenu &item) {
    ui::Dialogs &dialogs = ui::Application::instance().dialogs();
    QStringList argumentos = item.argumentos;
    for (const Pergunta &p : item.perguntas) {
        std::optional<QString> resposta;
        // The menu text serves as the title without its marks: "&Remessa de Cobrança..." becomes
        // "Remessa de Cobrança".
        const QString titulo = QString(item.rotulo).remove(u'&').remove(u"..."_qs);
        if (p.tipo == Pergunta::Texto) {
            resposta = dialogs.input(titulo, p.rotulo, p.valor);
            if (resposta) *resposta = resposta->trimmed();
        } else {
            ui::FileDialogOptions opcoes;
            opcoes.title = p.rotulo;
            resposta = p.tipo == Pergunta::AbrirArquivo ? dialogs.openFile(opcoes) : dialogs.saveFile(opcoes);
        }
        // An empty answer counts as giving up, like a cancelled dialog, so the command does not
        // get a flag with an empty value.
        if (!resposta || resposta->isEmpty()) return std::nullopt;
        if (!p.flag.isEmpty()) argumentos << p.flag;
        argumentos << *resposta;
    }
    return argumentos;
}

int executaItem(const ItemMenu &item, HostContext &context, const QList<HostCommand> &comandos) {
    const std::optional<QStringList> argumentos = argumentosDoItem(item);
    // Giving up is the clerk's choice and not a failure, hence 0.
    if (!argumentos) return 0;
    const HostCommand *comando = nullptr;
    for (const HostCommand &c : comandos)
        if (c.name == item.comando) comando = &c;
    if (!comando) throw Exception(u"Comando desconhecido: "_qs + item.comando);
    SaidaLimitada saida(arquivo::pastaTemporaria());
    QTextStream escrita(&saida);
    // Connection, library and confirmation are the window's; only the arguments and the output
    // belong to this run.
    HostContext local{context.connection, context.library, *argumentos, escrita, context.confirmed};
    const int rc = comando->run(local);
    // The stream holds text back, so it is flushed into `saida` before that is closed and read.
    escrita.flush();
    saida.fecha();
    // A command that printed nothing but blanks opens no window, whatever its return code.
    if (!saida.texto().trimmed().isEmpty()) {
        JanelaSaida janela(QString(item.rotulo).remove(u'&').remove(u"..."_qs), saida, rc != 0);
        ui::Application::instance().dialogs().preview(janela);
    }
    return rc;
}

} // namespace kavra::host
