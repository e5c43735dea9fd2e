#pragma once

#include <QStringList>
#include <memory>

class TDMImg;
class Tdm;
class TFrmPrincipalPI2012;

// The main block: loads Qt's Portuguese texts for the standard dialogs, creates the data
// module, then the image module, then the main window
// (the last one created, so the main form), and shows the window unless the program is to
// end at once. The objects live as long as this.
class ProgramStart
{
public:
    explicit ProgramStart(const QStringList &arguments);
    ~ProgramStart();

    // False when the program must end now (wrong launch token): nothing was shown.
    bool start();

    Tdm &dataModule() const { return *m_dm; }
    TFrmPrincipalPI2012 *mainWindow() const { return m_window.get(); }

private:
    QStringList m_arguments;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<TDMImg> m_images;
    std::unique_ptr<TFrmPrincipalPI2012> m_window;
};
