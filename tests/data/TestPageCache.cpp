/*
 * Checks a cache that is filled a page at a time and bounded by its number of rows. Each case
 * replays a list of steps on a fresh cache, then looks up every key from 0 to 9 and compares what
 * is left with the expected keys. Whole pages leave, oldest first, until the rows fit or only the
 * newest page remains.
 */
#include "PageCache.h"
#include "TestRegistry.h"

#include <QTest>
#include <algorithm>

class TestPageCache : public QObject
{
    Q_OBJECT

private slots:
    // Steps are "keep 1,2" (a page of those keys, each row the key's text with the step's number) or "forget 1".
    void holdsABoundedNumberOfRowsDroppingTheOldestPagesFirst_data()
    {
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("held");
        QTest::newRow("within the bound") << 4 << QStringList{"keep 1,2", "keep 3,4"} << QList<int>{1, 2, 3, 4};
        QTest::newRow("one over: the oldest page goes")
            << 4 << QStringList{"keep 1,2", "keep 3,4", "keep 5"} << QList<int>{3, 4, 5};
        // Seven rows against four: dropping the first page leaves five, still too many, so the
        // second goes too.
        QTest::newRow("as many pages go as it takes")
            << 4 << QStringList{"keep 1,2", "keep 3,4", "keep 5,6,7"} << QList<int>{5, 6, 7};
        QTest::newRow("a page larger than the bound stays whole")
            << 3 << QStringList{"keep 1", "keep 2,3,4,5"} << QList<int>{2, 3, 4, 5};
        // Key 2 has moved to the third page, so dropping the first page takes key 1 alone.
        QTest::newRow("a key read again belongs to its newer page")
            << 4 << QStringList{"keep 1,2", "keep 3,4", "keep 2,5"} << QList<int>{2, 3, 4, 5};
        // Without key 1 the rows are 2, 3, 4 and 5, exactly the bound, and no page has to go.
        QTest::newRow("a forgotten key makes room")
            << 4 << QStringList{"keep 1,2", "forget 1", "keep 3,4", "keep 5"} << QList<int>{2, 3, 4, 5};
        QTest::newRow("an empty page changes nothing")
            << 2 << QStringList{"keep 1,2", "keep ", "keep 3"} << QList<int>{3};
    }
    void holdsABoundedNumberOfRowsDroppingTheOldestPagesFirst()
    {
        QFETCH(int, maxRows);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, held);
        PageCache<int, QString> cache(maxRows);
        QHash<int, QString> lastKept;
        for (qsizetype step = 0; step < steps.size(); ++step) {
            const QString& what = steps.at(step);
            const QString keys = what.section(u' ', 1);
            if (what.startsWith("forget")) {
                cache.forget(keys.toInt());
                continue;
            }
            QList<std::pair<int, QString>> page;
            for (const QString& key : keys.split(u',', Qt::SkipEmptyParts)) {
                // The step number tells a fresh row from a stale one: key 2 kept at steps 0 and 2
                // must read "2@2".
                const QString row = QStringLiteral("%1@%2").arg(key).arg(step);
                page << std::pair{key.toInt(), row};
                lastKept.insert(key.toInt(), row);
            }
            cache.keep(page);
        }
        QList<int> present;
        // Keys used in the steps have to stay below 10, and held must list them in ascending
        // order.
        for (int key = 0; key < 10; ++key) {
            if (const QString* row = cache.find(key)) {
                present << key;
                QCOMPARE(*row, lastKept.value(key));
            }
        }
        QCOMPARE(present, held);
        // Would differ if a key kept twice were counted twice.
        QCOMPARE(cache.size(), held.size());
    }

    void clearingForgetsEveryRow()
    {
        PageCache<int, QString> cache(2);
        cache.keep({{1, "a"}, {2, "b"}});
        cache.clear();
        QCOMPARE(cache.size(), 0);
        // Fills the bound exactly; a count left over from before clear would push rows out.
        cache.keep({{3, "c"}, {4, "d"}});
        QVERIFY(cache.contains(3) && cache.contains(4));
    }
};

REGISTER_TEST(TestPageCache)

#include "TestPageCache.moc"
