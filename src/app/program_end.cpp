#include "app/program_end.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace program_end {
namespace {
bool g_requested = false;
std::function<void(int)> g_handler;

// Queued, so that a request made before the loop runs (during start-up) still ends it.
void stopLoop(int exitCode)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}
} // namespace

void request(int exitCode)
{
    g_requested = true;
    if (g_handler)
        g_handler(exitCode);
    else
        stopLoop(exitCode);
}

bool requested() { return g_requested; }

void reset() { g_requested = false; }

void setHandler(std::function<void(int)> handler) { g_handler = std::move(handler); }

} // namespace program_end
