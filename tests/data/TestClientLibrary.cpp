#include "LibPq.h"
#include "TestRegistry.h"

#include <QTest>

// The server's client library is loaded when a server is first used; a broken or old installation is named.
class TestClientLibrary : public QObject
{
    Q_OBJECT

private slots:
    void theSystemLibraryHasEveryFunction()
    {
        QString why;
        QVERIFY2(LibPq::get(&why), qPrintable(why));
    }

    void aLibraryThatCannotServeIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("missing") << QStringLiteral("inspection-planner-no-such-library") << 5
                                 << QStringList{QStringLiteral("could not be loaded"),
                                                QStringLiteral("inspection-planner-no-such-library")};
        // A library that loads but is no libpq: the first function it lacks is named.
        QTest::newRow("not libpq") << QStringLiteral("sqlite3") << 0
                                   << QStringList{QStringLiteral("libsqlite3.so.0"), QStringLiteral("PQclear")};
    }
    void aLibraryThatCannotServeIsNamed()
    {
        QFETCH(QString, name);
        QFETCH(int, version);
        QFETCH(QStringList, named);
        QString why;
        QVERIFY(!LibPq::load(name, version, &why));
        for (const QString& part : named)
            QVERIFY2(why.contains(part), qPrintable(why));
    }
};

REGISTER_TEST(TestClientLibrary)

#include "TestClientLibrary.moc"
