#pragma once

#include "DataError.h"
#include "RowLoader.h"
#include "Table.h"

#include <QAbstractTableModel>
#include <QSet>
#include <functional>

// Links a table to the grid that shows it: a model over the table's visible rows with a fixed list of columns,
// read through a RowLoader, so that any row of a large view can be reached while only a bounded number is held. An
// editable source keeps one row in edit at a time and stores it when it is posted; a new row left unchanged is
// dropped. Failures inside the model's own overrides cannot be thrown through the view, so they are reported
// through errorOccurred.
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
    // While held back the source shows no rows and reads none, whatever its table does; letting go reads them.
    void setHeldBack(bool heldBack);
    // Values the engine computes with each row (statement expressions over the table), read back by extraValue().
    void setExtraExpressions(std::function<QStringList()> expressions)
    {
        m_rows.setExtraExpressions(std::move(expressions));
    }
    // Called before a row in edit is stored, with the fields typed (every field of a new row that was typed in);
    // it may put the values into their stored form, and throws DataError to keep the row from being stored.
    using RowCheck = std::function<void(QList<FieldValue>& typed, bool newRow)>;
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }
    // The tooltip of a row's cells; none when unset or empty.
    using RowToolTip = std::function<QString(const DataSource& source, int row)>;
    void setRowToolTip(RowToolTip toolTip) { m_rowToolTip = std::move(toolTip); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Adds an empty new row at the end and puts it in edit; returns its row. Posts a pending edit first.
    // Throws DataError when that post fails.
    int appendNewRow();
    // Deletes a stored row from the table (or drops the new row). Throws DataError.
    void deleteRow(int row);
    // Stores the row in edit when it was changed, drops a new row left unchanged. Throws DataError; the row then
    // stays in edit with the values typed.
    void post();
    // Forgets the row in edit: an edited row gets its stored values back, a new row goes.
    void cancel();
    bool isEditing() const { return m_editRow >= 0; }
    // Whether the row in edit holds values typed since it went into edit.
    bool isModified() const { return !m_editedFields.isEmpty(); }
    int editRow() const { return m_editRow; }
    bool isNewRow(int row) const { return m_hasNewRow && row == m_rows.count(); }

    // The text of any field of a row, read by the data layer's rules; empty text for a row that cannot be read.
    QString fieldText(int row, const QString& field) const;
    // The value of an extra expression for a row; null when unknown (a new or edited row, or a failed read).
    QVariant extraValue(int row, int extra) const;
    // For readers of every row in order (printing, export), which must stop at a failure rather than pass rows
    // over: reads the view and the page of a row as the grid does, but throws DataError where the grid's reads
    // report the failure later. False for a row deleted meanwhile by another user.
    bool readRow(int row) const;

    // How many rows' values are held at most, whatever the size of the view, and how many are held now.
    static constexpr int kMaxHeldRows = RowLoader::kMaxHeldRows;
    int heldRows() const { return m_rows.heldRows(); }

signals:
    void errorOccurred(const DataError& error);

private:
    enum class OnFailure
    {
        ReportLater,
        Throw,
    };

    void reload();
    // Reads the keys when they are due; false when they cannot be read (reported later, or thrown).
    bool readKeys(OnFailure onFailure) const;
    void reportLater(const DataError& error) const;
    // The values of a row, reading its page when it is not held; nullptr when it cannot be read.
    const QVariantList* rowValues(int row) const;
    void endEdit();

    Table& m_table;
    QList<Column> m_columns;
    bool m_editable = false;
    bool m_heldBack = false;
    RowCheck m_rowCheck;
    RowToolTip m_rowToolTip;
    // What has been read of the view: reading it is no change to the model the grid sees.
    mutable RowLoader m_rows{m_table};
    mutable std::optional<DataError> m_pendingError;

    bool m_hasNewRow = false;
    int m_editRow = -1;
    QVariantList m_editValues;
    QSet<QString> m_editedFields;
};
