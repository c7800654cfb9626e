#pragma once

#include <QHash>
#include <QList>
#include <utility>

// Rows by key as they were read, a page at a time, holding at most so many of them: when a page brings more, whole
// pages go, oldest first, but never the page just kept. It knows neither where the rows come from nor who shows
// them.
template <typename Key, typename Row> class PageCache
{
public:
    explicit PageCache(qsizetype maxRows)
        : m_maxRows(maxRows)
    {
    }

    const Row* find(const Key& key) const
    {
        const auto found = m_rows.constFind(key);
        return found == m_rows.cend() ? nullptr : &found->row;
    }
    bool contains(const Key& key) const { return m_rows.contains(key); }
    qsizetype size() const { return m_rows.size(); }

    // Keeps a page of rows; a key held already takes the page's row and now belongs to this page.
    void keep(const QList<std::pair<Key, Row>>& page)
    {
        if (page.isEmpty())
            return;
        const qint64 number = m_nextPage++;
        QList<Key> keys;
        for (const auto& [key, row] : page) {
            m_rows.insert(key, Held{row, number});
            keys << key;
        }
        m_pages << std::pair{number, keys};
        while (m_rows.size() > m_maxRows && m_pages.size() > 1) {
            const auto [oldest, oldKeys] = m_pages.takeFirst();
            for (const Key& key : oldKeys) {
                const auto held = m_rows.constFind(key);
                if (held != m_rows.cend() && held->page == oldest)
                    m_rows.erase(held);
            }
        }
    }

    void forget(const Key& key) { m_rows.remove(key); }

    void clear()
    {
        m_rows.clear();
        m_pages.clear();
    }

private:
    struct Held
    {
        Row row;
        qint64 page;
    };

    qsizetype m_maxRows;
    QHash<Key, Held> m_rows;
    QList<std::pair<qint64, QList<Key>>> m_pages; // in the order they came
    qint64 m_nextPage = 0;
};
