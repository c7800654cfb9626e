/*
 * Gives a grid its print and export commands and runs them. Both store the row in edit first, then
 * read the rows from the grid's data source while a progress object lets the user stop the work.
 * m_results tells the two grids apart: it is null for the pre-schedule, whose title comes from the
 * last run, and set for the daily view, whose title comes from the table's filter. Errors travel
 * as DataError to the reportingErrors call around each command.
 */
#include "GridActions.h"

#include "CommandReport.h"
#include "DailyFilter.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "DateOrderedView.h"
#include "Dialogs.h"
#include "GridPrinter.h"
#include "LongWorkProgress.h"
#include "OutputDialogs.h"
#include "OutputFileName.h"
#include "ViewExport.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QStandardPaths>

void GridActions::attachToPreSchedule(DataGrid* grid, Say say, LastRun lastRun)
{
    // The grid becomes the parent and deletes the object, so the pointer is not kept.
    new GridActions(grid, nullptr, std::move(say), std::move(lastRun));
}

void GridActions::attachToDailySchedule(DataGrid* grid, Table& results, Say say)
{
    // The table is held by pointer and must outlive the commands. The last run stays empty because
    // title() reads the daily view's filter instead.
    new GridActions(grid, &results, std::move(say), {});
}

GridActions::GridActions(DataGrid* grid, Table* results, Say say, LastRun lastRun)
    : QObject(grid)
    , m_grid(grid)
    , m_results(results)
    , m_say(std::move(say))
    , m_lastRun(std::move(lastRun))
{
    const auto add = [&](const QString& text, const QKeySequence& shortcut, void (GridActions::*command)()) {
        auto* action = new QAction(text, grid);
        action->setShortcut(shortcut);
        // The window's other controls keep these keys.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, command);
        // Adding the action to the grid makes its shortcut work there and, with the
        // ActionsContextMenu policy below, puts it in the context menu.
        grid->addAction(action);
    };
    add(QStringLiteral("列印…"), QKeySequence(Qt::CTRL | Qt::Key_P), &GridActions::print);
    add(QStringLiteral("匯出 CSV…"), QKeySequence(Qt::CTRL | Qt::Key_E), &GridActions::exportCsv);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void GridActions::settleEdit()
{
    // A row in edit is stored first, as the daily query does, so that the printout and the file show what the
    // schedule holds; when it cannot be stored nothing is printed or exported and the row stays in edit.
    DataSource& source = *m_grid->dataSource();
    try {
        source.post();
    } catch (const DataError& error) {
        // Throwing ends the calling command before it reads a row or asks for a file name.
        throw DataError(tr("The row in edit was not stored, so nothing was printed or exported; it stays in edit "
                           "until it is stored or undone with Escape."),
                        error);
    }
}

QStringList GridActions::title(int rows) const
{
    const QString count = QStringLiteral("共 %1 筆").arg(rows);
    const QString name = m_results ? QStringLiteral("檢查日程") : QStringLiteral("檢查預定排程");
    // Stays empty for an unfiltered daily view and for a pre-schedule without a known run; the
    // title is then just the name and the count.
    std::optional<DailyQuery> query;
    if (m_results) {
        const Table& daily = m_grid->dataSource()->table();
        if (daily.isFiltered())
            query = dailyQueryOf(daily.filter());
    } else if (m_lastRun) {
        query = m_lastRun();
    }
    if (!query)
        return {name, count};
    const auto chosen = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("全部") : value;
    };
    // One arg call with several strings fills the places in a single pass, so a percent sign and
    // digit inside a value are not taken for a place.
    return {QStringLiteral("%1 %2 – %3").arg(name, query->startText, query->endText),
            QStringLiteral("人員帳號：%1　設備代號：%2　檢查項目：%3　%4")
                .arg(chosen(query->selection.member), chosen(query->selection.equipment), chosen(query->selection.kind),
                     count)};
}

void GridActions::print()
{
    Dialogs::reportingErrors(m_grid, [this] {
        settleEdit();
        DateOrderedView view(*m_grid->dataSource(), m_results);
        std::optional<QList<PrintDay>> days;
        {
            // The block ends the progress object, and with it its dialog, before a notice or the
            // preview opens.
            LongWorkProgress progress(m_grid->window(), tr("Preparing the printout…"));
            days = countDays(view.rows(), [&](int done, int total) { return progress.update(done, total); });
        }
        if (!days) {
            Dialogs::showNotice(m_grid, tr("Printing was stopped before the preview; nothing was printed."));
            return;
        }
        // The day counts add up to the view's total without another pass over the rows: days of 3
        // and 4 rows give 7.
        int rows = 0;
        for (const PrintDay& day : *days)
            rows += day.rows;
        const QStringList title = this->title(rows);
        GridPrinter printout(view.rows(), *days, title);
        QPrinter printer(QPrinter::HighResolution);
        GridPrinter::setUp(printer, title.first(), GridPrinter::isWide(view.rows()));
        // The lambda refers to locals of this function, so it may run only until previewPrintout
        // returns. It has a reportingErrors of its own, so that a failure while painting is
        // reported there and does not pass up through the preview.
        OutputDialogs::previewPrintout(m_grid, printer, [&](QPrinter& target) {
            Dialogs::reportingErrors(m_grid, [&] {
                LongWorkProgress progress(m_grid->window(), tr("Printing…"));
                if (!printout.print(target, [&](int done, int total) { return progress.update(done, total); }))
                    Dialogs::showNotice(m_grid, tr("Printing was stopped; the printout is incomplete."));
            });
        });
    });
}

void GridActions::exportCsv()
{
    Dialogs::reportingErrors(m_grid, [this] {
        settleEdit();
        // Only the first title line is used, and it never carries the count, so 0 will do.
        const QString name = outputFileName(title(0).first());
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = OutputDialogs::chooseExportFile(m_grid, QStringLiteral("匯出 CSV"),
                                                             QDir(folder).filePath(name + QStringLiteral(".csv")));
        // Without a path the command ends quietly, before any file is touched.
        if (path.isEmpty())
            return;
        ViewReader rows(*m_grid->dataSource(), m_results);
        LongWorkProgress progress(m_grid->window(), tr("Exporting…"));
        try {
            const std::optional<qint64> written =
                ViewExport::writeCsvFile(rows, path, [&](int done, int total) { return progress.update(done, total); });
            // The optional is tested and not the number in it, so a count of 0 is still reported
            // as an export.
            if (!written)
                Dialogs::showNotice(m_grid, tr("The export was stopped; no file was written."));
            else
                m_say(CommandReport::exported(*written, QDir::toNativeSeparators(path)));
        } catch (const DataError& error) {
            throw DataError(tr("The view was not exported; the file was not written or changed."), error);
        }
    });
}
