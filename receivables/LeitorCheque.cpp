#include "receivables/LeitorCheque.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"

namespace LeitorCheque {

CMC7 LeCMC7(const QString &Linha) {
    const QString s = RemoveCaracteresCheque(Linha);
    return {s.mid(0, 3), s.mid(3, 4), s.mid(11, 6), s.mid(23, 6), s};
}

std::optional<kavra::serial::Settings> Configuracao(double Empresa, const QString &Estacao) {
    auto c = kavra::db::Database::find(QStringLiteral("Data_Base"))
                 ->connection()
                 .query(QStringLiteral("SELECT TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR,\n"
                                       "       PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR\n"
                                       "  FROM KAVRA_PCP.PARAMETRO_BALANCA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO"),
                        {{QStringLiteral("CODIGO_EMPRESA"), qint64(Empresa)}, {QStringLiteral("ESTACAO"), Estacao.toUpper()}});
    if (!c.next() || c.toString(0) != u"S") return std::nullopt;
    return kavra::serial::applyParameters(
        {}, {c.toString(1), c.toInt64(2), c.toInt64(3), c.toDouble(4), c.toString(5), c.toString(6)});
}

std::unique_ptr<kavra::serial::PacketPort> NovaPorta(QObject *Dono) {
    return std::make_unique<kavra::serial::PacketPort>(QByteArray("\x02<"), QByteArray(":\x03"), Dono);
}

bool AbreLeitor(kavra::serial::PacketPort &Porta, double Empresa, const QString &Estacao) {
    try {
        const auto configuracao = Configuracao(Empresa, Estacao);
        if (!configuracao) return false;
        Porta.open(*configuracao);
        return true;
    } catch (const std::exception &) {
        kavra::ui::Application::instance().dialogs().message(
            kavra::ui::MessageKind::Error,
            QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
                           "parâmetros ou no botão \"Leitor\" desta Tela!"),
            {}, int(kavra::ui::Button::Ok));
        return false;
    }
}

} // namespace LeitorCheque
