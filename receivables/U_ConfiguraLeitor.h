#pragma once
#include "frame/C_Filter.h"
#include "platform/serial/SerialPort.h"

class QComboBox;
class QLineEdit;

// The cheque reader's port settings for this session: port, speed, data and
// stop bits, parity and flow control. "&OK" keeps what was chosen.
class TF_ConfiguraLeitor : public TFilter {
    Q_OBJECT
public:
    explicit TF_ConfiguraLeitor(QWidget *parent = nullptr);

    QLineEdit *EdtPorta;
    QComboBox *CbVelocidade, *CbBitsDados, *CbBitsParada, *CbParidade, *CbFluxo;

    void Mostra(const kavra::serial::Settings &settings);
    kavra::serial::Settings Escolhidas() const;
    // Shows the settings; the chosen ones after "&OK", none after "&Cancela".
    std::optional<kavra::serial::Settings> Executa(const kavra::serial::Settings &atuais);
};
