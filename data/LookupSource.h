#pragma once

#include <QAbstractListModel>
#include <QStringList>

class Table;

// The identifiers a selector lists: one field of a table, read once each time the table opens, ordered by that
// field; nothing while the table is closed. A table that cannot be read lists nothing and says why through
// errorOccurred.
class LookupSource : public QAbstractListModel
{
    Q_OBJECT

public:
    LookupSource(Table& table, QString field, QObject* parent = nullptr);

    const QString& field() const { return m_field; }
    const QStringList& values() const { return m_values; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void errorOccurred(const QString& message);

private:
    void reload();

    Table& m_table;
    QString m_field;
    QStringList m_values;
};
