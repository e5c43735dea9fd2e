#include "message_recorder.h"

#include <QDialog>
#include <gtest/gtest.h>

MessageRecorder::MessageRecorder() : previous_(&messages::service())
{
    messages::setService(this);
}

MessageRecorder::~MessageRecorder()
{
    messages::setService(previous_);
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const messages::Box &box : boxes_)
        result << box.text;
    return result;
}

void MessageRecorder::clear()
{
    boxes_.clear();
    dialogs_.clear();
    script_.clear();
}

int MessageRecorder::showBox(const messages::Box &box)
{
    boxes_ << box;
    if (boxHook_)
        return boxHook_(box);
    const QList<int> offered = messages::buttonResults(box.buttons);
    int result = !script_.isEmpty() ? script_.dequeue() : defaultAnswer_;
    if (result == messages::mrNone)
        result = offered.first();
    // A script that presses a button the box does not have is a mistake in the test.
    if (!offered.contains(result))
        ADD_FAILURE() << "answer " << result << " is not a button of the box \""
                      << box.text.toStdString() << "\"";
    return result;
}

int MessageRecorder::execDialog(QDialog &dialog)
{
    DialogRecord record{QString::fromLatin1(dialog.metaObject()->className()),
                        dialog.objectName(), dialog.windowTitle(), QDialog::Rejected};
    const qsizetype index = dialogs_.size();
    dialogs_ << record;
    // The hook may open further dialogs, so the record is completed by index afterwards.
    const int result = dialogHook_ ? dialogHook_(dialog) : int(QDialog::Rejected);
    dialogs_[index].result = result;
    return result;
}
