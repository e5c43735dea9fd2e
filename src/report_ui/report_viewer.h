#pragma once

#include "report/report_export.h"

class QWidget;

// Shows reports to the user: the modal preview with its print and save dialogs, and the
// print dialog alone. Every dialog runs through the program's message service.
class ReportViewer
{
public:
    // Opens the preview, maximised at 100 %, and returns when the user closes it.
    static void preview(const ReportDocument &report, QWidget *parent = nullptr);
    // The print dialog (with print-to-file when the report allows it), then the print.
    static bool print(const ReportDocument &report, QWidget *parent = nullptr);
    // The save dialog with every file device, then the export; failures are shown. The
    // dialog opens in the folder of the last report saved (the home folder at first) and
    // offers the report's title as the file name.
    static bool save(const ReportDocument &report, QWidget *parent = nullptr);
    // The name a saved report is offered: its title without the characters that file
    // names cannot hold, with ".pdf".
    static QString defaultFileName(const ReportDocument &report);
    // Where the save dialog opens; setLastFolder("") goes back to the home folder.
    static QString lastFolder();
    static void setLastFolder(const QString &folder);
};
