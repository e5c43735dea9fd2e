#include "app/program_start.h"

#include "app/system_forms.h"
#include "app/tdm.h"
#include "app/tfrmprincipalpi2012.h"
#include "core/qt_translations.h"
#include "widgets/dmimg.h"
#include "widgets/focus_colourer.h"
#include "widgets/picture_painter.h"
#include "widgets/screen_fit.h"
#include "widgets/server_wait.h"

#include <QApplication>

ProgramStart::ProgramStart(const QStringList &arguments) : m_arguments(arguments) {}

ProgramStart::~ProgramStart()
{
    // The window goes first: it disconnects the data module when destroyed.
    m_window.reset();
    m_images.reset();
    if (installedDm() == m_dm.get())
        installDm(nullptr);
    m_dm.reset();
}

bool ProgramStart::start()
{
    qt_translations::install();
    // A server that stops answering never freezes the windows: its calls are waited for with
    // the wait window and its "Cancelar".
    ServerWait::install();
    QApplication::setWindowIcon(picture_painter::programIcon());
    m_dm = std::make_unique<Tdm>();
    installDm(m_dm.get());
    registerSystemForms();
    m_images = std::make_unique<TDMImg>();
    FocusColourer::install();
    ScreenFitter::install();
    m_window = std::make_unique<TFrmPrincipalPI2012>(m_arguments);
    if (!m_window->launchAccepted())
        return false;
    m_window->showMaximized();
    return true;
}
