/*
 * Checks which translation files are installed for a locale and what a standard button then says.
 * The tests pass Translations::install a locale and the folders derived from a program folder,
 * then compare the list of files it returns. Installed translators belong to the whole application
 * and so are shared between tests, which is why cleanup() has to remove them.
 */
#include "TestRegistry.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

const QString kBinaryFolder = QStringLiteral(PLANNER_BINARY_FOLDER);
const QString kOurFile = QStringLiteral("inspection-planner_zh_TW.qm");

// Builds a new button box on each call, because a standard button gets its caption when it is
// created and would not show translators installed later.
QString cancelText()
{
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Cancel)->text();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this slot by its name and runs it after each test function, and after each row
    // of a data-driven one.
    void cleanup()
    {
        // Deleting a translator uninstalls it, so each test starts from the source texts.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    }

    void theBuildTreeTranslatesOurTextsAndQtsButtons()
    {
        const QStringList files =
            Translations::install(QLocale(QStringLiteral("zh_TW")), Translations::folders(kBinaryFolder));
        // The count is compared before first() and last(), which need a list that is not empty.
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.first(), QDir(kBinaryFolder).filePath(QStringLiteral("translations/") + kOurFile));
        QVERIFY2(files.last().endsWith(QStringLiteral("qtbase_zh_TW.qm")), qPrintable(files.last()));
        QCOMPARE(cancelText(), QStringLiteral("取消"));
    }

    void anInstalledProgramFindsTheShareFolderBesideItsBinFolder()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QDir root(prefix.path());
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        QVERIFY(root.mkpath(QStringLiteral("share/inspection-planner/translations")));
        const QString installed = root.filePath(QStringLiteral("share/inspection-planner/translations/") + kOurFile);
        QVERIFY(QFile::copy(QDir(kBinaryFolder).filePath(QStringLiteral("translations/") + kOurFile), installed));

        const QStringList files = Translations::install(QLocale(QStringLiteral("zh_TW")),
                                                        Translations::folders(root.filePath(QStringLiteral("bin"))));
        // Only the first entry is compared below, so the result does not depend on a Qt file being
        // found as well.
        QVERIFY(!files.isEmpty());
        QCOMPARE(files.first(), installed);
    }

    void aLocaleWeDoNotTranslateKeepsEveryTextAsWritten_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("C") << "C";
        // Qt has translations for these; loading them would mix two languages in one window.
        QTest::newRow("German") << "de_DE";
        // Shares its language with zh_TW, so choosing a file by language alone would fail on this
        // row.
        QTest::newRow("Simplified Chinese") << "zh_CN";
    }
    void aLocaleWeDoNotTranslateKeepsEveryTextAsWritten()
    {
        QFETCH(QString, locale);
        QCOMPARE(Translations::install(QLocale(locale), Translations::folders(kBinaryFolder)), QStringList());
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }
};

REGISTER_TEST(TestTranslations)

#include "TestTranslations.moc"
