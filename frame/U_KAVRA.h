#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Desktop and file routines of the module: control modes, workstation name,
// opening and printing files, folders, PDF merging, file-name and cheque-text
// cleaning, text splitting and the module's string cipher.

// Enables or disables every control below Container; plain edits become
// read-only instead of disabled.
void HabilitaControles(QWidget *Container, bool Enable);
// Editable (Mode 1) or read-only (Mode 0) data controls below Container;
// buttons and check boxes enabled only for Mode 1.
void ModoEdicaoControles(QWidget *Container, int Mode);
// Editable (Mode != 0) or read-only (Mode = 0) mode of one plain data control;
// read-only never disables.
void ModoEdicaoControle(QWidget *Control, int Mode);
void ModoEdicaoControleLogico(QWidget *Control, bool Editable);

// The terminal client's name (ClientName) when it is a usable one, else the
// computer's; upper case.
QString NomeEstacao();

// False when the file does not exist; otherwise hands it to the desktop (open)
// or the print spooler (print) and returns true, whatever they then do.
bool AbreArquivo(const QString &FileName, QWidget *Window = nullptr);
bool ImprimeArquivo(const QString &FileName, QWidget *Window = nullptr);

// The machine-wide application-data folder.
QString PastaDadosComuns();

// Merges the PDF files, in list order, into OutName in the user's temporary
// folder and returns the output path. Failures raise kavra::Exception.
QString MesclaPDF(const QStringList &Files, const QString &OutName);

// General check digit of a 44-digit boleto barcode: the text trimmed and cut to
// 44 characters, a non-digit counting as 0.
int DigitoCodigoBarras(const QString &Barcode);

QString NomeArquivoValido(const QString &S);
QString RemoveCaracteresCheque(const QString &S);
// Text without line breaks, split at each character of Delimiters (empty
// pieces kept); an empty Text gives no piece.
QStringList SeparaTexto(const QString &Text, const QString &Delimiters);

// The site's cipher key: the first line of the file named by the environment
// variable KAVRA_CIPHER_KEY_FILE. There is no built-in key: without the
// setting this raises kavra::Exception.
QString ChaveCriptografia();

// The module's string cipher: Mode "E" enciphers (a random first byte, so the
// same text differs on each call), "D" deciphers, any other mode gives empty
// text. The key is KeyPrefix followed by ChaveCriptografia(). A bad hexadecimal
// pair raises kavra::ConvertError.
QString Criptografa(const QString &Mode, const QString &Text, const QString &KeyPrefix);
