#include "DataGrid.h"

#include "DataSource.h"
#include "Dialogs.h"

#include <QHeaderView>
#include <QKeyEvent>

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
}

void DataGrid::bind(DataSource& source, bool editable)
{
    m_source = &source;
    m_editable = editable;
    setModel(&source);
    setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    connect(&source, &DataSource::errorOccurred, this,
            [this](const QString& message) { Dialogs::showError(this, message); });
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (!m_editable || !m_source || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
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

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Leaving the row in edit stores it.
    if (m_source && m_source->isEditing() && previous.isValid() && previous.row() == m_source->editRow() &&
        current.row() != previous.row()) {
        Dialogs::reportingErrors(this, [this] { m_source->post(); });
    }
}

void DataGrid::addRow()
{
    Dialogs::reportingErrors(this, [this] {
        const int column = std::max(currentIndex().column(), 0);
        const int row = m_source->appendNewRow();
        setCurrentIndex(m_source->index(row, column));
    });
}

void DataGrid::moveDownOrAdd()
{
    const QModelIndex current = currentIndex();
    if (m_source->canFetchMore()) {
        m_source->fetchMore();
        if (current.row() + 1 < m_source->rowCount())
            setCurrentIndex(m_source->index(current.row() + 1, std::max(current.column(), 0)));
        return;
    }
    // A new row left unchanged is not followed by another.
    if (m_source->isEditing() && m_source->editRow() == current.row())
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
    Dialogs::reportingErrors(this, [&] { m_source->deleteRow(current.row()); });
}
