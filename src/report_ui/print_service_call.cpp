#include "report_ui/print_service_call.h"

#include "widgets/frmaguarde.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// The wait window shows only for a step that is not over at once.
constexpr int kWaitWindowAfterMs = 300;
constexpr int kLookMs = 10;

struct Call {
    std::function<void()> step;
    std::atomic<bool> done = false;
};

} // namespace

bool print_service_call::run(std::function<void()> step, int limitMs, QWidget *owner)
{
    auto call = std::make_shared<Call>();
    call->step = std::move(step);
    // Detached: a step given up on ends by itself, holding what it uses.
    std::thread([call] {
        call->step();
        call->done = true;
    }).detach();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Tfrmaguarde> wait;
    QEventLoop loop;
    QTimer look;
    look.setInterval(kLookMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (call->done || (limitMs >= 0 && clock.elapsed() >= limitMs)) {
            loop.quit();
        } else if (!wait && clock.elapsed() >= kWaitWindowAfterMs) {
            wait = std::make_unique<Tfrmaguarde>(owner);
            wait->showNow();
        }
    });
    look.start();
    if (!call->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return call->done;
}
