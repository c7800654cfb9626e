#pragma once

#include "Table.h"

#include <QAbstractTableModel>
#include <QSet>

// Links a table to the widgets that show it: a model over the table's visible rows, read in pages as the view
// scrolls, with a fixed list of columns. An editable source keeps one row in edit at a time and stores it when
// it is posted; a new row left unchanged is dropped. Failures inside the model's own overrides cannot be
// thrown through the view, so they are reported through errorOccurred.
class DataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString title;
    };

    explicit DataSource(Table& table, QObject* parent = nullptr);

    Table& table() const { return m_table; }
    void setColumns(QList<Column> columns);
    const QList<Column>& columns() const { return m_columns; }
    void setEditable(bool editable) { m_editable = editable; }
    // Lookup lists need every row at once; grids read pages as they scroll.
    void setLoadsAllRows(bool all) { m_loadsAllRows = all; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // Adds an empty new row at the end and puts it in edit; returns its row. Posts a pending edit first.
    // Throws DataError when that post fails.
    int appendNewRow();
    // Deletes a stored row from the table (or drops the new row). Throws DataError.
    void deleteRow(int row);
    // Stores the row in edit when it was changed, drops a new row left unchanged. Throws DataError; the row
    // then stays in edit.
    void post();
    // Forgets the row in edit: an edited row gets its stored values back, a new row goes.
    void cancel();
    bool isEditing() const { return m_editRow >= 0; }
    int editRow() const { return m_editRow; }

    // The text of any field of a loaded row, read by the data layer's rules.
    QString fieldText(int row, const QString& field) const;

signals:
    void errorOccurred(const QString& message);

private:
    struct Row
    {
        QVariant key; // null for a new row not stored yet
        QVariantList values;
    };

    void reload();
    void fetchPage();
    qsizetype columnIndex(const QString& field) const;
    Record recordOf(const Row& row) const;

    Table& m_table;
    QList<Column> m_columns;
    bool m_editable = false;
    bool m_loadsAllRows = false;

    std::shared_ptr<const QStringList> m_tableColumns;
    QList<Row> m_rows;
    std::optional<Table::Position> m_lastPosition;
    bool m_complete = true;
    // Rows added through this source are already shown; a later page must not bring them again.
    QSet<qlonglong> m_addedKeys;

    int m_editRow = -1;
    bool m_editIsNew = false;
    QVariantList m_editOriginal;
    QSet<QString> m_editedFields;
};
