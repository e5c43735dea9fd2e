#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Where the main window finds the forms its commands open, by the form's class name
// ("TFrmAgPolitico", "TfrmGeraArquivoTXT"). Each subsystem registers its forms at start;
// a command whose form is not registered does nothing.
namespace form_slots
{

// Makes a dialog that the opener shows modally and frees after the return.
using DialogMaker = std::function<std::unique_ptr<QDialog>(QWidget *parent)>;
// Makes a window that the main window shows as its MDI child (the child area owns it).
using ChildMaker = std::function<QWidget *()>;

void registerDialog(const QString &className, DialogMaker maker);
void registerChild(const QString &className, ChildMaker maker);

// Empty functions when nothing is registered under the name.
DialogMaker dialog(const QString &className);
ChildMaker child(const QString &className);

// The names registered, in no particular order.
QStringList dialogNames();
QStringList childNames();

// Forgets every registration (tests).
void clear();

} // namespace form_slots
