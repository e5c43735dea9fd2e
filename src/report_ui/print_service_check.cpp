#include "report_ui/print_service_check.h"

#include "report/print_spooler.h"
#include "report_ui/print_service_call.h"
#include "widgets/messages.h"

#include <QPrinterInfo>

#include <memory>

namespace
{

// How long the print service may take to answer one short question before it is taken for
// stalled; its own limit, and a little more for the thread that asks.
constexpr double kAskSeconds = 2.5;
constexpr int kWaitMs = 3000;

struct Asked {
    QString queue;
    print_spooler::Service service = print_spooler::Service::Silent;
    QString message;
    QList<QPageSize> papers;
};

} // namespace

bool print_service_check::answers(QWidget *owner, bool absentIsFine, const QString &queue,
                                  QList<QPageSize> *papers)
{
    auto asked = std::make_shared<Asked>();
    asked->queue = queue;
    const bool ended = print_service_call::run(
        [asked] {
            asked->service = print_spooler::check(kAskSeconds, &asked->message);
            if (asked->service == print_spooler::Service::Answers && !asked->queue.isEmpty())
                asked->papers = QPrinterInfo::printerInfo(asked->queue).supportedPageSizes();
        },
        kWaitMs, owner);
    // Not ended: the thread that asks still holds its answer, which is not read.
    if (ended && (asked->service == print_spooler::Service::Answers ||
                  (absentIsFine && asked->service == print_spooler::Service::Absent))) {
        if (papers)
            *papers = asked->papers;
        return true;
    }
    messages::error(QStringLiteral("Não foi possível imprimir o relatório.\n%1")
                        .arg(ended ? asked->message : print_spooler::silentMessage()));
    return false;
}
