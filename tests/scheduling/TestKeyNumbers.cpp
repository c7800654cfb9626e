#include "KeyNumbers.h"
#include "TestRegistry.h"

#include <QTest>
#include <string>

class TestKeyNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Keys keep the numbers they were first given while the slots grow many times over, also keys that differ
    // only in their last byte, hold zero bytes or are empty.
    void numbersKeysInTheOrderAdded()
    {
        KeyNumbers numbers;
        QCOMPARE(numbers.find(""), KeyNumbers::kNone);
        std::vector<std::string> keys{"", std::string("a\0b", 3), std::string("a\0c", 3), "a"};
        for (int i = 0; i < 20000; ++i)
            keys.push_back("m" + std::to_string(i % 97) + '|' + std::to_string(i));
        for (std::size_t i = 0; i < keys.size(); ++i)
            QCOMPARE(numbers.add(keys[i]), std::int64_t(i));
        QCOMPARE(numbers.size(), std::int64_t(keys.size()));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            QCOMPARE(numbers.find(keys[i]), std::int64_t(i));
            QCOMPARE(numbers.add(keys[i]), std::int64_t(i));
        }
        QCOMPARE(numbers.size(), std::int64_t(keys.size()));
        for (const std::string& unknown : std::vector<std::string>{"b", "m0|", "m0|20000", std::string("a\0", 2)})
            QCOMPARE(numbers.find(unknown), KeyNumbers::kNone);
    }
};

REGISTER_TEST(TestKeyNumbers)
#include "TestKeyNumbers.moc"
