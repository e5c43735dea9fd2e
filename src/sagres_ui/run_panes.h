#pragma once

#include <QSplitter>
#include <functional>

class ErrorLog;
class ErrorGridWidget;
class StatusListWidget;

// The generator's splitter (RzSplitter1): the status list with its legend above, the error
// grid below. The grid is hidden until the first error of a run, when the list takes the
// share stored as PNLERRO.
class RunPanes : public QSplitter
{
    Q_OBJECT

public:
    explicit RunPanes(ErrorLog &log, QWidget *parent = nullptr);

    StatusListWidget *statusList() const { return m_status; }
    ErrorGridWidget *errorGrid() const { return m_errors; }

    // The stored PNLERRO text, read each time the error pane opens.
    void setStoredPercent(std::function<QString()> provider) { m_stored = std::move(provider); }
    // The status list's share of the height (100 while the grid is hidden).
    int statusPercent() const;
    // The share written as PNLERRO on close: the list's share while the grid shows, else
    // the last share it showed with (70 before any), so a window closed with the grid
    // hidden never stores 100, which would keep the grid shut in later runs.
    int percentToStore() const;
    void setStatusPercent(int percent);
    void hideErrors() { setStatusPercent(100); }
    // Opens the grid with the stored share, but never lower than kOpeningRows rows while
    // the status list keeps kStatusLeast percent.
    void openErrorPane();
    static constexpr int kOpeningRows = 4;
    // The rows each pane shows at least (the error grid while it is open).
    static constexpr int kLeastRows = 3;
    static constexpr int kStatusLeast = 40;

    // The share of the splitter's height the status list keeps when the error pane opens:
    // the stored PNLERRO, or 70 when it is empty, "99", not a number or a share that
    // would leave the grid without room (0 or 100 and more).
    static int errorPanePercent(const QString &pnlerro);

private:
    StatusListWidget *m_status;
    ErrorGridWidget *m_errors;
    std::function<QString()> m_stored;
    int m_lastShown = 70;
};
