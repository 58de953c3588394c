#pragma once
#include "platform/serial/SerialPort.h"
#include "platform/ui/Form.h"

class QComboBox;
namespace kavra::ui {
class SpeedButton;
}

// The set-up of the barcode reader's port for the rest of the editor's
// life: port, speed, data bits, stop bits, parity and flow control.
class TF_LeitorCodBarConfiguracao : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_LeitorCodBarConfiguracao(QWidget *parent = nullptr);

    QComboBox *cbPorta, *cbVelocidade, *cbBitsDados, *cbBitsParada, *cbParidade, *cbFluxo;
    kavra::ui::SpeedButton *B_OK, *B_Cancela;

    void mostra(const kavra::serial::Settings &Configuracao);
    kavra::serial::Settings configuracao() const;
};

// Shows the set-up; the settings chosen, or none when cancelled.
std::optional<kavra::serial::Settings> ConfiguraLeitor(QWidget *Dono, const kavra::serial::Settings &Atual);
