#pragma once

#include "sagres/generator_view.h"
#include "support/fake_run.h"

#include <QStringList>
#include <functional>

// A generator view without a window: records the run's messages, status rows, titles and
// control states, and asks to cancel when a hook says so.
class RecordingView : public GeneratorView
{
public:
    int showBox(const messages::Box &box) override
    {
        if (onBox)
            onBox(box);
        boxes.append(box.text);
        captions.append(box.caption);
        return answers.isEmpty() ? int(messages::mrOk) : answers.takeFirst();
    }
    void focusInput(const QString &objectName) override { focused = objectName; }
    void runStarting() override
    {
        ++started;
        running = true;
        statuses.clear();
    }
    void runEnded() override { running = false; }
    void setPrintErrorsVisible(bool visible) override { printErrorsVisible = visible; }
    void showCashHelp() override { ++cashHelp; }
    void showWait() override
    {
        if (onWait)
            onWait();
    }

    void runStoppedByFile() override
    {
        ++stops;
        statuses.clear();
    }
    void fileFailed(const QString &arq, const QString &) override { failedFiles.append(arq); }
    void filesNotKept(const QString &note) override
    {
        ++notKept;
        notKeptNote = note;
    }
    void fileStatus(const QString &arq, const QString &, FileCondition c) override
    {
        statuses.append(arq + QLatin1Char(':') + conditionText(c));
    }
    void progressTitle(const QString &title) override
    {
        titles.append(title);
        if (onTitle)
            onTitle(title);
    }
    void partProgress(int, int) override {}
    void totalProgress(int position, int) override { total = position; }
    bool cancelRequested() override { return cancel; }
    bool abortRequested() override { return ending; }

    QStringList boxes;
    QStringList captions;
    QList<int> answers; // the buttons pressed, in order (OK once used up)
    int stops = 0;
    int notKept = 0; // the run said its files were dropped
    QString notKeptNote;
    QStringList failedFiles;
    QStringList statuses;
    QStringList titles;
    QString focused;
    int started = 0;
    bool running = false;
    bool printErrorsVisible = false;
    int cashHelp = 0;
    int total = 0;
    bool cancel = false;
    bool ending = false; // the program is ending (a termination signal)
    std::function<void(const QString &)> onTitle;
    std::function<void()> onWait; // the wait window is shown
    // A box is open (before it is recorded): what another user does meanwhile.
    std::function<void(const messages::Box &)> onBox;
};
