#include "report/print_spooler.h"

#include <cups/cups.h>

#include <QElapsedTimer>

#include <memory>
#include <utility>

namespace
{

// How long the print service may take to answer one step before the print is given up: a
// service that hangs must not hold the program for good.
constexpr double kAnswerSeconds = 20;
constexpr qsizetype kChunk = 64 * 1024;

struct CloseHttp {
    void operator()(http_t *http) const { httpClose(http); }
};
struct DeleteIpp {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using Connection = std::unique_ptr<http_t, CloseHttp>;
using Answer = std::unique_ptr<ipp_t, DeleteIpp>;

int stopWaiting(http_t *, void *)
{
    return 0;
}

// Whether the print server asked this thread's last request for a password, and for which
// user, set by the program's own answer to it (libcups calls it on the thread that made the
// request).
struct PasswordAsked {
    bool asked = false;
    QString user;
};
thread_local PasswordAsked passwordAsked;

const char *refusePassword(const char *, http_t *, const char *, const char *, void *)
{
    passwordAsked = {true, QString::fromLocal8Bit(cupsUser())};
    return nullptr; // no password: the request ends as refused
}

print_spooler::StepRunner &stepRunner()
{
    static print_spooler::StepRunner runner;
    return runner;
}

// A request about the queue, asking the service to word its answers in Portuguese (it
// translates its own refusals, such as a queue that is not accepting jobs).
ipp_t *newRequest(ipp_op_t operation, const char *uri)
{
    ipp_t *request = ippNewRequest(operation);
    if (ipp_attribute_t *language =
            ippFindAttribute(request, "attributes-natural-language", IPP_TAG_LANGUAGE))
        ippSetString(request, &language, 0, "pt-br");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

// Where the service is: its socket, or its host and port.
QString serverName()
{
    const QString server = QString::fromLocal8Bit(cupsServer());
    return server.startsWith(QLatin1Char('/')) ? server
                                               : QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

QString notAnswering()
{
    return QStringLiteral("o serviço de impressão do sistema (CUPS, em %1) não respondeu")
        .arg(serverName());
}

QString asksPassword()
{
    return QStringLiteral("o servidor de impressão (CUPS, em %1) pede usuário e senha para "
                          "atender o usuário %2, e este programa não tem como informá-los; "
                          "peça ao responsável pelas impressoras que libere a impressão sem "
                          "senha para este computador")
        .arg(serverName(), passwordAsked.user);
}

QString capitalised(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

QString silent()
{
    return QStringLiteral("O serviço de impressão do sistema (CUPS, em %1) não está "
                          "respondendo. Tente de novo em alguns instantes; se continuar assim, "
                          "peça ajuda ao responsável pelas impressoras.")
        .arg(serverName());
}

// No answer at all: a request for a password that was not given, or silence.
QString noAnswer()
{
    return passwordAsked.asked ? asksPassword() : notAnswering();
}

// Why the service refused a request: its own words when it gave them, otherwise the common
// refusals said here.
QString refusal(ipp_t *answer)
{
    if (answer == nullptr)
        return noAnswer();
    if (ipp_attribute_t *said = ippFindAttribute(answer, "status-message", IPP_TAG_TEXT))
        if (const char *text = ippGetString(said, 0, nullptr); text && *text)
            return QString::fromUtf8(text);
    switch (ippGetStatusCode(answer)) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("a fila de impressão não está aceitando trabalhos");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("a impressora não existe no sistema de impressão");
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        if (passwordAsked.asked)
            return asksPassword();
        [[fallthrough]];
    case IPP_STATUS_ERROR_FORBIDDEN:
        return QStringLiteral("o usuário deste programa não tem permissão de imprimir nela");
    default:
        return QStringLiteral("o sistema de impressão recusou o trabalho (%1)")
            .arg(QString::fromLatin1(ippErrorString(ippGetStatusCode(answer))));
    }
}

bool succeeded(ipp_t *answer)
{
    return answer != nullptr && ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
}

QString notTaken(const QString &printer, const QString &reason)
{
    return QStringLiteral("A impressora %1 não aceitou o trabalho de impressão.\nMotivo: %2")
        .arg(printer, reason);
}

// The reason the service gives for a job it ended: the printer's message, else the reasons.
QString endedWhy(ipp_t *job)
{
    for (const char *name : {"job-printer-state-message", "job-state-message"})
        if (ipp_attribute_t *said = ippFindAttribute(job, name, IPP_TAG_TEXT))
            if (const char *text = ippGetString(said, 0, nullptr); text && *text)
                return QString::fromUtf8(text);
    QStringList reasons;
    if (ipp_attribute_t *said = ippFindAttribute(job, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(said); ++i)
            reasons << QString::fromUtf8(ippGetString(said, i, nullptr));
    return reasons.join(QStringLiteral(", "));
}

// What the administrator said when the queue was set to reject jobs ("Sem papel"); empty
// when nothing was said (the service's own default words, in English, say no more than its
// refusal does; CUPS writes them with or without a full stop).
QString rejectionNote(http_t *http, const char *uri, const QByteArray &resource)
{
    ipp_t *ask = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    const Answer printer(cupsDoRequest(http, ask, resource.constData()));
    ipp_attribute_t *said =
        succeeded(printer.get())
            ? ippFindAttribute(printer.get(), "printer-state-message", IPP_TAG_TEXT)
            : nullptr;
    const QString note =
        said ? QString::fromUtf8(ippGetString(said, 0, nullptr)).trimmed() : QString();
    QString words = note;
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words.compare(QLatin1String("Rejecting Jobs"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                    : note;
}

void cancelJob(http_t *http, const char *uri, const QByteArray &resource, int job)
{
    ipp_t *cancel = newRequest(IPP_OP_CANCEL_JOB, uri);
    ippAddInteger(cancel, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippDelete(cupsDoRequest(http, cancel, resource.constData()));
}

bool submitNow(const QString &printer, const QString &title, const QByteArray &pdf,
               const print_spooler::Options &options, QString *message)
{
    print_spooler::answerPasswordRequests();
    passwordAsked = {};
    // An instance ("name/instance") holds saved settings of a queue; jobs go to the queue.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray jobName = title.toUtf8();
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 int(kAnswerSeconds * 1000), nullptr));
    if (!http) {
        *message = notTaken(printer, notAnswering());
        return false;
    }
    httpSetTimeout(http.get(), kAnswerSeconds, stopWaiting, nullptr);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    const QByteArray resource = "/printers/" + queue;

    ipp_t *create = newRequest(IPP_OP_CREATE_JOB, uri);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, jobName.constData());
    cups_option_t *encoded = nullptr;
    int count = 0;
    for (const auto &[name, value] : options)
        count = cupsAddOption(name.constData(), value.constData(), count, &encoded);
    cupsEncodeOptions2(create, count, encoded, IPP_TAG_OPERATION);
    cupsEncodeOptions2(create, count, encoded, IPP_TAG_JOB);
    cupsFreeOptions(count, encoded);
    const Answer created(cupsDoRequest(http.get(), create, resource.constData()));
    ipp_attribute_t *id = succeeded(created.get())
                              ? ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER)
                              : nullptr;
    const int job = id ? ippGetInteger(id, 0) : 0;
    if (job <= 0) {
        QString reason = refusal(created.get());
        if (created && ippGetStatusCode(created.get()) == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            if (const QString note = rejectionNote(http.get(), uri, resource); !note.isEmpty())
                reason += QStringLiteral(" (%1)").arg(note);
        *message = notTaken(printer, reason);
        return false;
    }

    const Answer send(newRequest(IPP_OP_SEND_DOCUMENT, uri));
    ippAddInteger(send.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(send.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                 jobName.constData());
    ippAddString(send.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 "application/pdf");
    ippAddBoolean(send.get(), IPP_TAG_OPERATION, "last-document", 1);
    // The length is the whole body: the request itself, then the document.
    http_status_t status = cupsSendRequest(http.get(), send.get(), resource.constData(),
                                           ippLength(send.get()) + size_t(pdf.size()));
    for (qsizetype at = 0; status == HTTP_STATUS_CONTINUE && at < pdf.size(); at += kChunk)
        status = cupsWriteRequestData(http.get(), pdf.constData() + at,
                                      size_t(std::min(kChunk, pdf.size() - at)));
    const Answer sent(status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK
                          ? cupsGetResponse(http.get(), resource.constData())
                          : nullptr);
    if (!succeeded(sent.get())) {
        // A job left without its document would wait in the queue for good.
        cancelJob(http.get(), uri, resource, job);
        *message = notTaken(printer, refusal(sent.get()));
        return false;
    }

    // A job the service ends at once (a document it cannot print on this queue) is said now,
    // while the user is still at the print.
    ipp_t *ask = newRequest(IPP_OP_GET_JOB_ATTRIBUTES, uri);
    ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    const Answer state(cupsDoRequest(http.get(), ask, resource.constData()));
    ipp_attribute_t *jobState =
        succeeded(state.get()) ? ippFindAttribute(state.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    const int stateNow = jobState ? ippGetInteger(jobState, 0) : 0;
    if (stateNow == IPP_JSTATE_CANCELED || stateNow == IPP_JSTATE_ABORTED) {
        const QString why = endedWhy(state.get());
        *message = QStringLiteral("A impressora %1 recebeu o trabalho de impressão, mas o "
                                  "sistema de impressão o encerrou sem imprimi-lo.\nMotivo: %2")
                       .arg(printer, why.isEmpty() ? QStringLiteral("não informado") : why);
        return false;
    }
    return true;
}

} // namespace

bool print_spooler::submit(const QString &printer, const QString &title, const QByteArray &pdf,
                           const Options &options, QString *message)
{
    bool taken = false;
    QString said;
    const auto step = [&] { taken = submitNow(printer, title, pdf, options, &said); };
    if (const StepRunner &runner = stepRunner())
        runner(step);
    else
        step();
    *message = said;
    return taken;
}

print_spooler::Service print_spooler::check(double seconds, QString *message)
{
    answerPasswordRequests();
    passwordAsked = {};
    QElapsedTimer clock;
    clock.start();
    const int limitMs = int(seconds * 1000);
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 limitMs, nullptr));
    if (!http) {
        // Refused at once: nothing listens there. Given up on: a server that does not answer.
        if (clock.elapsed() >= limitMs * 9 / 10) {
            *message = silent();
            return Service::Silent;
        }
        *message = QStringLiteral("Nenhum serviço de impressão responde neste computador (CUPS, "
                                  "em %1): não há impressoras a que enviar o relatório.")
                       .arg(serverName());
        return Service::Absent;
    }
    httpSetTimeout(http.get(), seconds, stopWaiting, nullptr);
    ipp_t *ask = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const Answer answer(cupsDoRequest(http.get(), ask, "/"));
    const bool refused =
        answer ? (ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
                  ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_AUTHENTICATED)
               : httpGetStatus(http.get()) == HTTP_STATUS_UNAUTHORIZED;
    if (passwordAsked.asked || refused) {
        if (!passwordAsked.asked)
            passwordAsked = {true, QString::fromLocal8Bit(cupsUser())};
        *message = capitalised(asksPassword()) + QLatin1Char('.');
        return Service::AsksPassword;
    }
    if (!answer) {
        *message = silent();
        return Service::Silent;
    }
    return Service::Answers;
}

QString print_spooler::silentMessage()
{
    return silent();
}

void print_spooler::answerPasswordRequests()
{
    cupsSetPasswordCB2(refusePassword, nullptr);
}

print_spooler::StepRunner print_spooler::setStepRunner(StepRunner runner)
{
    return std::exchange(stepRunner(), std::move(runner));
}
