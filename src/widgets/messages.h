#pragma once

#include "core/message_box.h"

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every message box, question and modal form of the program goes through here, so that
// tests can answer them and record what was shown. Nothing else calls QMessageBox.
namespace messages {

// Where boxes and modal dialogs are shown. The program uses the real one; tests install
// a double that records and answers.
class Service
{
public:
    virtual ~Service() = default;
    // Shows a box and returns the button pressed (one of Result).
    virtual int showBox(const Box &box) = 0;
    // Runs a dialog modally and returns its result code (QDialog::exec's).
    virtual int execDialog(QDialog &dialog) = 0;
};

// The service in use (the real one unless a test installed another). Not owned.
Service &service();
void setService(Service *service); // nullptr restores the real one

int show(const Box &box);
// An information box captioned "Atenção" by default, with OK.
int information(const QString &text, const QString &caption = QStringLiteral("Atenção"));
int warning(const QString &text, const QString &caption = QStringLiteral("Atenção"));
int error(const QString &text, const QString &caption = QStringLiteral("Erro"));
// A question with "Sim" / "Não"; true on "Sim".
bool ask(const QString &text, const QString &caption = QStringLiteral("Atenção"));
// The platform's plain message dialog: the text under the application title.
int plain(const QString &text);
// Runs a dialog modally and returns its modal result: accept() gives mrOk, reject() or
// closing the window mrCancel, done(n) any other n.
int execDialog(QDialog &dialog);

// The results of a box's buttons, left to right, and their Portuguese texts.
QList<int> buttonResults(Buttons buttons);
QString buttonText(int result);

} // namespace messages
