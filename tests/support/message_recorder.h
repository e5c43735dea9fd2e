#pragma once

#include "widgets/messages.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

// Test double of the message service: records every box and every modal dialog, answers
// boxes from a script and hands dialogs to a hook, so no test ever blocks in a modal loop.
// Installs itself on construction and puts the previous service back on destruction.
class MessageRecorder : public messages::Service
{
public:
    struct DialogRecord
    {
        QString className;
        QString objectName;
        QString title;
        int result = 0;
    };
    using DialogHook = std::function<int(QDialog &)>;
    // Receives each box while it is "open" and returns the button pressed, or mrCancel for a
    // box whose loop ended without an answer (as a termination signal ends it).
    using BoxHook = std::function<int(const messages::Box &)>;

    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // Answers for the next boxes, in order (one of messages::Result each).
    void answer(int result) { script_.enqueue(result); }
    // The answer once the script is used up; mrNone (the default) presses the box's first
    // button (OK or "Sim").
    void setDefaultAnswer(int result) { defaultAnswer_ = result; }
    // Receives each dialog given to execDialog and returns its result; without a hook a
    // dialog is answered QDialog::Rejected (a cancel) without being shown.
    void setDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }
    // Boxes go to the hook instead of the script while one is set.
    void setBoxHook(BoxHook hook) { boxHook_ = std::move(hook); }

    const QList<messages::Box> &boxes() const { return boxes_; }
    QStringList texts() const;
    const QList<DialogRecord> &dialogs() const { return dialogs_; }
    int pendingAnswers() const { return int(script_.size()); }
    void clear();

    int showBox(const messages::Box &box) override;
    int execDialog(QDialog &dialog) override;

private:
    messages::Service *previous_;
    QList<messages::Box> boxes_;
    QList<DialogRecord> dialogs_;
    QQueue<int> script_;
    int defaultAnswer_ = messages::mrNone;
    DialogHook dialogHook_;
    BoxHook boxHook_;
};
