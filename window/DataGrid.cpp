#include "DataGrid.h"

#include "DataSource.h"
#include "Dialogs.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyleOptionHeader>

namespace {
// Asks the grid before the cursor moves to another row, so that a row that cannot be stored keeps it.
class RowLeavingSelectionModel : public QItemSelectionModel
{
public:
    RowLeavingSelectionModel(QAbstractItemModel* model, DataGrid* grid)
        : QItemSelectionModel(model, grid)
        , m_grid(grid)
    {
    }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (!m_grid->mayLeaveRow(currentIndex().row(), index.row()))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    DataGrid* m_grid;
};

// Qt measures a title in bold, as it draws the title of a highlighted section. These headers highlight nothing, so
// a title is measured in the font it is drawn in, and no bold face is loaded for text never shown.
class TitleHeader : public QHeaderView
{
public:
    TitleHeader(Qt::Orientation orientation, QWidget* parent)
        : QHeaderView(orientation, parent)
    {
        setHighlightSections(false);
        setSectionsClickable(false);
    }

    // A header of fixed thickness hints at that thickness: Qt would measure every title for a hint the grid then
    // clamps to it.
    QSize sizeHint() const override
    {
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {0, maximumHeight()};
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {maximumWidth(), 0};
        return QHeaderView::sizeHint();
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};
} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setHorizontalHeader(new TitleHeader(Qt::Horizontal, this));
    setVerticalHeader(new TitleHeader(Qt::Vertical, this));
}

void DataGrid::bind(DataSource& source, bool editable)
{
    m_source = &source;
    m_editable = editable;
    setModel(&source);
    // setModel() has just created a default selection model. The view does not delete it when
    // another is set, so it is fetched here and deleted after the exchange.
    QItemSelectionModel* previous = selectionModel();
    setSelectionModel(new RowLeavingSelectionModel(&source, this));
    delete previous;
    setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    connect(&source, &DataSource::errorOccurred, this,
            [this](const DataError& error) { Dialogs::showError(this, error); });
}

// True means the cursor may go. With row 4 in edit, a move to another column of row 4 stores
// nothing, while a move to row 5 posts first.
bool DataGrid::mayLeaveRow(int row, int nextRow)
{
    if (!m_source || !m_source->isEditing() || row != m_source->editRow() || nextRow == row)
        return true;
    bool stored = false;
    Dialogs::reportingErrors(this, [&] {
        try {
            m_source->post();
            stored = true;
        } catch (const DataError& error) {
            // Thrown again with the explanation in front, for reportingErrors() around it to show.
            // Any exception skips the assignment above, so the result stays false.
            throw DataError(tr("The row was not stored; it stays in edit until it is stored or undone with Escape."),
                            error);
        }
    });
    return stored;
}

bool DataGrid::mayClose()
{
    if (!m_source)
        return true;
    // What is typed into a cell's editor reaches the row first, as Enter would hand it over.
    if (QWidget* editor = viewport()->focusWidget(); state() == QAbstractItemView::EditingState && editor) {
        // Must come before the check for changes below: until the editor is committed, the source
        // does not know the typed text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (!m_source->isEditing() || !m_source->isModified())
        return true;
    const QString question = tr("A row of the daily schedule was changed and is not stored yet. Store it before the "
                                "window closes? Discard drops the change; Cancel keeps the window open.");
    switch (Dialogs::askToStore(window(), question)) {
    case Dialogs::StoreChoice::Store:
        // No row has number -1, so the same-row exception in mayLeaveRow() cannot apply and the
        // row is posted.
        return mayLeaveRow(m_source->editRow(), -1);
    case Dialogs::StoreChoice::Discard:
        m_source->cancel();
        return true;
    case Dialogs::StoreChoice::KeepOpen:
        return false;
    }
    return false;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (!m_editable || !m_source || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The keypad flag is masked out so that the keypad's Insert, Delete and arrows match as well.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRow();
    } else if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        addRow();
    } else if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier &&
               currentIndex().row() >= m_source->rowCount() - 1) {
        moveDownOrAdd();
    } else if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && m_source->isEditing()) {
        m_source->cancel();
    } else {
        QTableView::keyPressEvent(event);
    }
}

void DataGrid::addRow()
{
    // The new row keeps the cursor's column; without a current cell column() is -1, which becomes
    // 0.
    const int column = std::max(currentIndex().column(), 0);
    // The row count lies one past the last row, so it never equals the row in edit and that row is
    // stored before another is appended.
    if (!mayLeaveRow(currentIndex().row(), m_source->rowCount()))
        return;
    Dialogs::reportingErrors(this, [&] {
        const int row = m_source->appendNewRow();
        setCurrentIndex(m_source->index(row, column));
    });
}

void DataGrid::moveDownOrAdd()
{
    // A new row left unchanged is not followed by another.
    if (m_source->isNewRow(currentIndex().row()) && !m_source->isModified())
        return;
    addRow();
}

void DataGrid::deleteCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (!Dialogs::confirm(this, QStringLiteral("Delete record?")))
        return;
    // A failed delete is reported here, since Qt does not support exceptions that leave an event
    // handler.
    Dialogs::reportingErrors(this, [&] { m_source->deleteRow(current.row()); });
}
