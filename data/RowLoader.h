#pragma once

#include "PageCache.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class Table;

// A table's visible rows as a grid reads them: the keys of every row, read once after the table opens, so that the
// row count is true and any row can be reached at once; and the rows themselves, a page around the one asked for at
// a time, of which a bounded number is kept. It knows the table but no widget or model.
class RowLoader
{
public:
    static constexpr int kPageRows = 64;      // about two screens of a grid
    static constexpr int kFirstReadRows = 20; // a screen of a grid (the main window's show 14): what is read first
    static constexpr int kMaxHeldRows = 4096; // whatever the size of the view
    explicit RowLoader(Table& table);

    Table& table() const { return m_table; }
    // Values the engine computes with each row (statement expressions over the table), after the table's fields.
    void setExtraExpressions(std::function<QStringList()> expressions) { m_extraExpressions = std::move(expressions); }

    // Forgets what was read; the keys are read again when next needed.
    void reset();
    // Whether the keys still have to be read (the table is open and they were not read since).
    bool needsKeys() const;
    // Reads the keys. Throws DataError; nothing is known then, and the next call tries again.
    void readKeys();
    // After a failed read: the view counts as empty until reset(), so that a repaint does not read it again.
    void giveUpKeys();

    // Known after readKeys(); none while the table is closed.
    int count() const { return int(m_keys.size()); }
    qint64 keyAt(int index) const { return m_keys.at(index); }
    // The table's fields, then "extra1", "extra2", ...
    const std::shared_ptr<const QStringList>& columns() const { return m_columns; }
    int fieldCount() const { return m_fieldCount; }
    qsizetype indexOfField(const QString& field) const;

    // The values of a row: the table's fields, then the extras. Its page is read when the row is not held, and a row
    // held empty (gone meanwhile, or unreadable before) is read again when retry is asked. Nothing for a row gone
    // meanwhile. Throws DataError.
    const QVariantList* row(int index, bool retry = false);
    // After a failed read: the rows of that page are held empty, so that a repaint does not read them again.
    void holdUnreadable(int index);

    // Edits stored through the grid.
    void appendRow(qint64 key, const QVariantList& values);
    void replaceRow(qint64 key, const QVariantList& values);
    void removeAt(int index);

    int heldRows() const { return int(m_held.size()); }

private:
    QList<qint64> pageAround(int index) const;

    Table& m_table;
    std::function<QStringList()> m_extraExpressions;
    bool m_keysRead = false;
    std::shared_ptr<const QStringList> m_columns;
    int m_fieldCount = 0;
    QList<qint64> m_keys; // every row of the view, in its order
    PageCache<qint64, QVariantList> m_held{kMaxHeldRows};
};
