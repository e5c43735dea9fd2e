#include "widgets/modal_presenter.h"

#include "widgets/frmaguarde.h"
#include "widgets/frmfundo.h"
#include "widgets/messages.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <exception>

int MostraModalComFundo(QDialog &form)
{
    const int level = TFrmFundo::firstFreeLevel();
    if (level == 0)
        return messages::mrNone;

    QString failure;
    int result = messages::mrCancel;
    {
        // The backdrop holds its slot for exactly as long as it lives, also when the dialog
        // fails, so a failure never leaves a level blocked. Its owner may go first (a window
        // closed while the dialog is open takes its child windows with it).
        Tfrmaguarde::hideAll();
        const QPointer<TFrmFundo> backdrop = new TFrmFundo(level, TFrmFundo::ownerOf(form));
        const auto freeBackdrop = qScopeGuard([&backdrop] { delete backdrop.data(); });
        backdrop->coverDialog(form);
        backdrop->show();
        try {
            result = messages::execDialog(form);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("Erro desconhecido.");
        }
    }
    if (!failure.isNull()) {
        // A window that could not be shown is reported, so the user knows why nothing opened.
        messages::error(QStringLiteral("Não foi possível abrir a janela \"%1\".\n\n%2")
                            .arg(form.windowTitle(), failure));
        return messages::mrCancel;
    }
    return result;
}
