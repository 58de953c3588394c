#pragma once
#include "frame/C_Filter.h"
#include "platform/serial/SerialPort.h"
#include "receivables/RecebimentoTitulo.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;

// One post-dated cheque of a cheque settlement, typed or read from its CMC-7
// line (a reader on a serial port, or one that types into "Código Barra").
// Saved cheques are stored at once; `cheques` collects their keys.
class TF_Recebimento_Titulo_Cheque_Detalhe : public TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque_Detalhe(QWidget *parent = nullptr);
    ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

    kavra::ui::SpeedButton *B_Novo, *B_Grava, *B_Sair, *B_Porta, *b_banco, *B_CodigoBarra;
    QLabel *ComLed1;
    QLineEdit *DBEdit1, *DBEdit7, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit9;
    QLabel *DBText1, *Label11;
    QDateEdit *DBDateEdit1, *DBDateEdit2;
    std::unique_ptr<kavra::serial::PacketPort> ComPort;

    int utiliza_leitor_cheque = 0;
    bool mostra_valor = false;
    QString Tipo_Leitor;
    // Set by the cheque dialog.
    double contaCorrente = 0, empresa = 0;
    int tipoBaixa = 0;
    // False once a settlement of several titles has its one cheque.
    bool permiteOutro = true;
    QList<double> cheques;

    // Adds cheques until the user leaves; the keys saved go to `cheques`.
    void Adiciona();
    // Changes a cheque of this settlement.
    void Altera(double chave);

    void FormShow();
    void DBEdit1Exit();
    void DBEdit4Exit();
    void DBDateEdit1Exit();
    void DBDateEdit2Exit();
    void ComDataPacket1Packet(const QString &texto);
    void B_PortaClick();
    void B_GravaClick();
    void B_NovoClick();

private:
    double m_alterando = 0;   // the cheque being changed; 0 while adding
    void limpa();
    void grava();
    void configuraLeitor();
    void travaCamposLidos(bool trava);
};

extern TF_Recebimento_Titulo_Cheque_Detalhe *F_Recebimento_Titulo_Cheque_Detalhe;
