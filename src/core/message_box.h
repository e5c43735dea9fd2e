#pragma once

#include <QString>

// What a message box is, apart from where it is shown: its caption, text, icon, buttons
// and the modal results of those buttons. Logic that must ask the user (the generator's
// run) speaks in these terms; the message service in the widgets room shows them.
namespace messages {

// The original platform's modal results; callers compare with these numbers.
enum Result { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

struct Box
{
    QString caption;
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    // The button that Enter presses (one of Result); mrNone leaves the first one.
    int defaultButton = mrNone;
    // Other texts for the Yes and No buttons ("&PAGA", "&EMPENHADA"); empty keeps "Sim"
    // and "Não". A box with other texts has no escape button: only a click answers it.
    QString yesText = {};
    QString noText = {};
};

// The program's title, the caption of plain notices.
inline const QString kAppTitle = QStringLiteral("TCE-PI");

} // namespace messages
