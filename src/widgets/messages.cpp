/*
 * Routes every message box and modal dialog through one Service. That is the test double when one
 * is installed; otherwise it is a single RealService, built on first use, which shows QMessageBox
 * with Portuguese buttons. The helpers information, warning, error, ask and plain fill a Box and
 * call show. show and execDialog both hide the wait windows before anything is shown, and
 * execDialog maps QDialog::Rejected to mrCancel.
 */
#include "widgets/messages.h"

#include "widgets/frmaguarde.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace messages {

namespace {

// The one place that shows real message boxes, with the Portuguese button texts the users
// know from the rest of the product.
class RealService : public Service
{
public:
    int showBox(const Box &box) override
    {
        QMessageBox mb(QApplication::activeWindow());
        mb.setWindowTitle(box.caption);
        // Texts keep the CR or CR LF line ends the program has always used; Qt wants LF.
        QString text = box.text;
        // The order matters. CR LF is replaced first, then any lone CR, so "a\r\nb\rc" becomes
        // "a\nb\nc". Replacing CR first would turn each CR LF into two line breaks.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        mb.setText(text);
        mb.setIcon(qtIcon(box.icon));
        // Each button carries its Result value in the "modalResult" property, which is read back
        // after exec. The answer therefore comes from that value and not from the button's role or
        // label.
        for (int result : buttonResults(box.buttons)) {
            QString label = buttonText(result);
            if (result == mrYes && !box.yesText.isEmpty())
                label = box.yesText;
            else if (result == mrNo && !box.noText.isEmpty())
                label = box.noText;
            mb.addButton(label, buttonRole(result))->setProperty("modalResult", result);
        }
        // Escape is bound here only while the buttons keep their standard texts: to Cancel, or to
        // "Não" in a Yes/No box. A box with custom Yes or No texts gets no escape button from this
        // code.
        const bool relabelled = !box.yesText.isEmpty() || !box.noText.isEmpty();
        const QList<QAbstractButton *> buttons = mb.buttons();
        for (QAbstractButton *button : buttons) {
            const int result = button->property("modalResult").toInt();
            // The default is matched by result value; addButton with a label creates a
            // QPushButton, so the cast succeeds.
            if (result == box.defaultButton)
                mb.setDefaultButton(qobject_cast<QPushButton *>(button));
            if (!relabelled && (result == mrCancel || (result == mrNo && box.buttons == Buttons::YesNo)))
                mb.setEscapeButton(button);
        }
        mb.exec();
        QAbstractButton *clicked = mb.clickedButton();
        // Closed without a click: an OK-only box answers mrOk, and every other box answers
        // mrCancel.
        if (clicked == nullptr) // closed by the window manager
            return box.buttons == Buttons::Ok ? mrOk : mrCancel;
        return clicked->property("modalResult").toInt();
    }

    int execDialog(QDialog &dialog) override { return dialog.exec(); }

private:
    // Icon::None, or any value outside the enum, gives no icon.
    static QMessageBox::Icon qtIcon(Icon icon)
    {
        switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::None:
            break;
        }
        return QMessageBox::NoIcon;
    }

    // mrCancel, and any result not listed, takes RejectRole.
    static QMessageBox::ButtonRole buttonRole(int result)
    {
        switch (result) {
        case mrOk:
            return QMessageBox::AcceptRole;
        case mrYes:
            return QMessageBox::YesRole;
        case mrNo:
            return QMessageBox::NoRole;
        default:
            return QMessageBox::RejectRole;
        }
    }
};

RealService &realService()
{
    // A function-local static, built on the first call and shared after that.
    static RealService real;
    return real;
}

// Set by setService and never deleted here; while it is null the real service is used.
Service *installed = nullptr;

} // namespace

QList<int> buttonResults(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return {mrOk};
    case Buttons::OkCancel:
        return {mrOk, mrCancel};
    case Buttons::YesNo:
        return {mrYes, mrNo};
    case Buttons::YesNoCancel:
        return {mrYes, mrNo, mrCancel};
    }
    // A value outside the enum falls back to a single OK button.
    return {mrOk};
}

QString buttonText(int result)
{
    switch (result) {
    case mrOk:
        return QStringLiteral("OK");
    case mrCancel:
        return QStringLiteral("Cancelar");
    case mrYes:
        return QStringLiteral("Sim");
    case mrNo:
        return QStringLiteral("Não");
    default:
        // An unknown result gets an empty label.
        return QString();
    }
}

Service &service()
{
    return installed != nullptr ? *installed : realService();
}

void setService(Service *service)
{
    installed = service;
}

int show(const Box &box)
{
    // What the user must read or answer is never under a wait window.
    Tfrmaguarde::hideAll();
    return service().showBox(box);
}

int information(const QString &text, const QString &caption)
{
    return show({caption, text, Icon::Information, Buttons::Ok});
}

int warning(const QString &text, const QString &caption)
{
    return show({caption, text, Icon::Warning, Buttons::Ok});
}

int error(const QString &text, const QString &caption)
{
    return show({caption, text, Icon::Error, Buttons::Ok});
}

bool ask(const QString &text, const QString &caption)
{
    return show({caption, text, Icon::Question, Buttons::YesNo}) == mrYes;
}

int plain(const QString &text)
{
    return show({kAppTitle, text, Icon::None, Buttons::Ok});
}

int execDialog(QDialog &dialog)
{
    Tfrmaguarde::hideAll();
    const int result = service().execDialog(dialog);
    // A window closed without a result of its own counts as cancelled, as it always did.
    return result == QDialog::Rejected ? int(mrCancel) : result;
}

} // namespace messages
