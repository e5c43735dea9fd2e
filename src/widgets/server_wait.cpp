#include "widgets/server_wait.h"

#include "widgets/frmaguarde.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <memory>

namespace
{
ServerWait &instance()
{
    static ServerWait wait;
    return wait;
}

qint64 roundedSeconds(qint64 milliseconds)
{
    return (milliseconds + 500) / 1000;
}
} // namespace

void ServerWait::install()
{
    DbConnection::setCallWait(&instance());
}

void ServerWait::uninstall()
{
    DbConnection::setCallWait(nullptr);
}

QString ServerWait::waitText(qint64 seconds)
{
    // A long query of a large year keeps a working server silent as long as a stalled one:
    // the user, told both, decides.
    return QStringLiteral("O servidor do banco de dados ainda não respondeu (aguardando há %1 "
                          "s). Uma consulta longa pode demorar; clique em Cancelar para deixar "
                          "de esperar.")
        .arg(seconds);
}

bool ServerWait::waitsOnThisThread() const
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread() &&
           qobject_cast<const QApplication *>(app) != nullptr;
}

Tfrmaguarde *ServerWait::showWindow(DbServerCall &call, qint64 waitedMs)
{
    auto *window = new Tfrmaguarde(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("frmEsperaServidor"));
    window->setWindowModality(Qt::ApplicationModal);
    QFont font = window->pST->font();
    font.setPixelSize(14);
    window->pST->setFont(font);
    window->pST->setWordWrap(true);
    window->pST->setText(waitText(roundedSeconds(waitedMs)));
    QPushButton *cancel = window->addCancelButton([&call, window] {
        window->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->setEnabled(false);
        window->pST->setText(QStringLiteral("Cancelando a espera pelo servidor..."));
        call.abort();
    });
    cancel->setCursor(Qt::ArrowCursor);
    window->showNow();
    return window;
}

// One wait's event loop; switched when it was left to take the user's input from now on.
struct ServerWait::Level {
    QEventLoop loop;
    bool switched = false;
};

void ServerWait::wait(DbServerCall &call)
{
    QElapsedTimer waited;
    waited.start();
    if (call.waitFinished(kQuietMs))
        return;
    Level level;
    call.whenFinished([&level] {
        QMetaObject::invokeMethod(&level.loop, [&level] { level.loop.quit(); },
                                  Qt::QueuedConnection);
    });
    // A call made while another waits (an event of that wait reached the database) runs
    // after it, on the same thread of the connection, and shows no window of its own.
    const bool outermost = m_levels.empty();
    m_levels.push_back(&level);
    std::unique_ptr<Tfrmaguarde> window;
    // The busy cursor of the work that waits would hide that the window takes a click.
    bool arrowPushed = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &level.loop, [&] {
        if (call.finished())
            return;
        if (!window) {
            window.reset(showWindow(call, waited.elapsed()));
            m_window = window.get();
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
            arrowPushed = true;
            tick.setInterval(1000);
            // Every wait in progress takes the user's input from now on.
            for (Level *each : m_levels) {
                each->switched = true;
                each->loop.quit();
            }
            return;
        }
        if (!call.aborted())
            window->pST->setText(waitText(roundedSeconds(waited.elapsed())));
    });
    if (outermost)
        tick.start(std::max<qint64>(0, kShowAfterMs - waited.elapsed()));
    while (!call.finished()) {
        level.switched = false;
        // The user's input waits (it is handed on later) until the wait window, which
        // takes it, is up.
        level.loop.exec(m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        // Left for another reason than the call's end or the window: the program is
        // ending (its loops are told to stop), and the caller aborts the call.
        if (!call.finished() && !level.switched)
            break;
    }
    tick.stop();
    call.whenFinished({});
    m_levels.pop_back();
    if (outermost)
        m_window = nullptr;
    if (arrowPushed)
        QGuiApplication::restoreOverrideCursor();
}
