#pragma once
#include "platform/serial/SerialPort.h"

#include <optional>

// The serial reader settings a company keeps per workstation (cheque and
// barcode readers share the row): the port's parameters, and whether the
// row says the workstation has a serial reader (TIPO_LEITOR "S").
struct ParametrosLeitor {
    kavra::serial::Parameters porta;
    bool leitorSerial = false;
};
std::optional<ParametrosLeitor> LeParametrosLeitor(double Empresa, const QString &Estacao);
