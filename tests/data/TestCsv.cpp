/*
 * Runs CSV bytes through the reader and writer in memory and compares the outcome with exact
 * expected values. One helper drains a reader into records, starting lines and problems; the other
 * returns the bytes a writer produces for given records. The reading cases are tables of input and
 * expected output, and the later cases feed the writer's bytes back to the reader to show what
 * survives the trip. No buffer is shared between cases, so they can run in any order.
 */
#include "Csv.h"
#include "ErrorMessage.h"
#include "TestRegistry.h"

#include <QBuffer>
#include <QTest>

namespace {
struct ReadOut
{
    // Records and lines get one entry per row returned, bad rows included, so they share an index.
    // Problems has entries for bad rows only and does not line up with them, which is why each
    // text carries its line number.
    QList<QStringList> records;
    QList<qint64> lines;
    QStringList problems; // "line: problem" for each record that has one
};

ReadOut readAll(const QByteArray& bytes, Csv::Encoding encoding = Csv::Encoding::Utf8)
{
    // QBuffer ignores setData() once it is open, so the bytes go in first.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Csv::Reader reader(buffer, encoding);
    ReadOut out;
    // The loop ends when next() returns an empty result. A row with a problem does not end it, so
    // records after a bad one are collected too.
    while (const auto row = reader.next()) {
        out.records << row->fields;
        out.lines << row->line;
        if (!row->problem.isEmpty())
            out.problems << QStringLiteral("%1: %2").arg(row->line).arg(row->problem);
    }
    return out;
}

QByteArray written(const QList<QStringList>& records)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Csv::Writer writer(buffer);
    for (const auto& record : records)
        writer.write(record);
    // The bytes are taken while the writer still exists, so the callers count on write() having
    // passed everything on to the buffer by the time it returns.
    return buffer.data();
}
} // namespace

// QtTest calls a private slot as a test case. One ending in _data fills a table instead, and the
// slot with the same name minus that ending then runs once per table row, fetching columns by
// name.
class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void readsRecordsAndTheLinesTheyStartOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<qint64>>("lines");

        QTest::newRow("plain") << QByteArray("a,b,c\nd,e,f\n") << QList<QStringList>{{"a", "b", "c"}, {"d", "e", "f"}}
                               << QList<qint64>{1, 2};
        QTest::newRow("CR LF") << QByteArray("a,b\r\nc,d\r\n") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
                               << QList<qint64>{1, 2};
        // Older spreadsheet programs end lines with CR alone; files pieced together mix all three.
        QTest::newRow("CR alone") << QByteArray("a,b\rc,d\r") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
                                  << QList<qint64>{1, 2};
        QTest::newRow("CR, LF and CR LF mixed")
            << QByteArray("a\rb\nc\r\nd\r\r\ne") << QList<QStringList>{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}
            << QList<qint64>{1, 2, 3, 4, 6};
        QTest::newRow("CR alone inside quotes")
            << QByteArray("\"x\ry\",z\rw\r") << QList<QStringList>{{"x\ny", "z"}, {"w"}} << QList<qint64>{1, 3};
        QTest::newRow("no line break at the end")
            << QByteArray("a,b") << QList<QStringList>{{"a", "b"}} << QList<qint64>{1};
        QTest::newRow("comma in quotes") << QByteArray("\"a,b\",c\n") << QList<QStringList>{{"a,b", "c"}}
                                         << QList<qint64>{1};
        // Inside quotes two quotes stand for one. The second field is four quotes: the outer pair
        // encloses it and the inner pair gives a single quote.
        QTest::newRow("doubled quote") << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\n")
                                       << QList<QStringList>{{"say \"hi\"", "\""}} << QList<qint64>{1};
        QTest::newRow("line breaks in quotes count as lines")
            << QByteArray("h\n\"a\nb\",c\n\"x\r\n\r\ny\",z\nd,e\n")
            << QList<QStringList>{{"h"}, {"a\nb", "c"}, {"x\n\ny", "z"}, {"d", "e"}} << QList<qint64>{1, 2, 4, 7};
        QTest::newRow("empty fields") << QByteArray(",,\n\"\",x\n") << QList<QStringList>{{"", "", ""}, {"", "x"}}
                                      << QList<qint64>{1, 2};
        QTest::newRow("lines holding nothing are skipped")
            << QByteArray("\na\n\n\r\nb\n\n") << QList<QStringList>{{"a"}, {"b"}} << QList<qint64>{2, 5};
        // The quotes are what sets a record with one empty field apart from an empty line, which
        // would be skipped.
        QTest::newRow("a lone quoted empty field is a record")
            << QByteArray("\"\"\n") << QList<QStringList>{{""}} << QList<qint64>{1};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Member_ID\n\xEF\xBB\xBFm\n")
                                         << QList<QStringList>{{"Member_ID"}, {"\xEF\xBB\xBFm"}} << QList<qint64>{1, 2};
        QTest::newRow("spaces are kept") << QByteArray(" a , b \n") << QList<QStringList>{{" a ", " b "}}
                                         << QList<qint64>{1};
        QTest::newRow("Chinese") << QByteArray("陳建宏,週檢\n") << QList<QStringList>{{"陳建宏", "週檢"}}
                                 << QList<qint64>{1};
    }
    void readsRecordsAndTheLinesTheyStartOn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<qint64>, lines);
        const ReadOut out = readAll(bytes);
        QCOMPARE(out.records, records);
        QCOMPARE(out.lines, lines);
        QCOMPARE(out.problems, QStringList());
    }

    // A bad record is returned with its problem and the reading goes on with the next one.
    void namesTheProblemOfABadRecordAndReadsOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Csv::Encoding>("encoding");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QStringList>("lastRecord");

        const auto utf8 = Csv::Encoding::Utf8;
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("a\nb\"c,d\nok,1\n") << utf8
            << QStringList{"2: a quote inside a field that does not start with one"} << QStringList{"ok", "1"};
        QTest::newRow("text after a closing quote")
            << QByteArray("\"ab\"c,d\nok,1\n") << utf8 << QStringList{"1: text after the closing quote of a field"}
            << QStringList{"ok", "1"};
        // With no closing quote, commas and line breaks are field text up to the end of the input.
        // The bad record is therefore also the last one, a single field holding all that followed
        // the quote.
        QTest::newRow("quote never closed")
            << QByteArray("a\n\"bc,d\ne\n") << utf8 << QStringList{"2: a quoted field is never closed"}
            << QStringList{"bc,d\ne\n"};
        // Two line numbers are at work: the leading 2 is where the record starts, and the 3 in the
        // text is where the bad byte 0xFF stands.
        QTest::newRow("not UTF-8, inside a record of three lines")
            << QByteArray("a\n\"b\n\xff\nc\"\nok\n") << utf8 << QStringList{"2: line 3 is not valid UTF-8"}
            << QStringList{"ok"};
        // 0xE9 announces a character of three bytes, but the line ends after two. Each of the two
        // bytes becomes a replacement character of its own.
        QTest::newRow("UTF-8 cut short") << QByteArray("\xe9\x80\n") << utf8
                                         << QStringList{"1: line 1 is not valid UTF-8"} << QStringList{"\uFFFD\uFFFD"};
        // The first two bytes form a whole character and the third is a lead byte with nothing to
        // pair with. It must not swallow the line break, or "ok" would end up in the same record.
        QTest::newRow("Big5 cut short") << QByteArray("\xa4\xa4\xa4\nok\n") << Csv::Encoding::Big5
                                        << QStringList{"1: line 1 is not valid Big5"} << QStringList{"ok"};
        // 0x30 is too low for a Big5 trail byte, so only the lead byte is replaced and the "0" is
        // kept as text.
        QTest::newRow("no Big5 trail byte")
            << QByteArray("\xa1\x30,x\n") << Csv::Encoding::Big5 << QStringList{"1: line 1 is not valid Big5"}
            << QStringList{"\uFFFD0", "x"};
    }
    void namesTheProblemOfABadRecordAndReadsOn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Csv::Encoding, encoding);
        QFETCH(QStringList, problems);
        QFETCH(QStringList, lastRecord);
        const ReadOut out = readAll(bytes, encoding);
        QCOMPARE(out.problems, problems);
        // QCOMPARE leaves the function on failure, so last() is reached only after the expected
        // problem was found, which means there is at least one record.
        QCOMPARE(out.records.last(), lastRecord);
    }

    void readsBig5()
    {
        // 中文,週檢 / 陳建宏,林怡君: trail bytes such as 0x67 ("g") and 0x4C ("L") are no part of the syntax.
        const ReadOut out = readAll(
            QByteArray(
                "\xa4\xa4\xa4\xe5,\xb6\x67\xc0\xcb\r\n\"\xb3\xaf\xab\xd8\xa7\xbb\",\xaa\x4c\xa9\xc9\xa7\x67\r\n"),
            Csv::Encoding::Big5);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators of macro arguments.
        QCOMPARE(out.records, (QList<QStringList>{{"中文", "週檢"}, {"陳建宏", "林怡君"}}));
        QCOMPARE(out.problems, QStringList());
    }

    // A quote left open must not make the reader hold the rest of a large file.
    void aRecordPastTheLimitStopsTheReading()
    {
        QByteArray bytes = "ok\n\"open,";
        bytes += QByteArray(Csv::Reader::kMaxRecordBytes / 8, 'x').append('\n').repeated(9);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Csv::Reader reader(buffer, Csv::Encoding::Utf8);
        QVERIFY(reader.next());
        const QString message = errorMessageOf([&] { reader.next(); });
        QVERIFY2(message.contains("Line 2") && message.contains("quote left open"), qPrintable(message));
        // Reading to the end would take about nine eighths of the limit. The small allowance shows
        // that the reader stopped right at the limit and did not first load everything.
        QVERIFY(reader.bytesRead() <= Csv::Reader::kMaxRecordBytes + 16);
    }

    // A comma, a quote or a line break gets a field quoted; a space or an empty field among others
    // does not. A record of one empty field is written as two quotes, since an empty line would be
    // skipped on reading. The expected literal is split after \xBF because the "a" that follows
    // would be read as another hex digit.
    void writesUtf8WithAByteOrderMarkAndQuotesOnlyWhereNeeded()
    {
        // A lone CR is a line break to RFC 4180 readers, so it is quoted as LF is.
        QCOMPARE(written({{"a", "b,c", "d\"e", "", "f g"}, {"x\ny"}, {""}, {"a\rb", "c"}}),
                 QByteArray("\xEF\xBB\xBF"
                            "a,\"b,c\",\"d\"\"e\",,f g\r\n\"x\ny\"\r\n\"\"\r\n\"a\rb\",c\r\n"));
        // A CR comes back as LF, so a field with a CR is not the same after the round trip. The
        // records in the next case hold LF only for that reason.
        QCOMPARE(readAll(written({{"a\rb", "c"}})).records, (QList<QStringList>{{"a\nb", "c"}}));
    }

    void whatIsWrittenReadsBackTheSame()
    {
        // The rows aim at what could get lost: fields of nothing but empty text, a line break as
        // the last field, outer spaces, and fields that are only a comma or a quote.
        const QList<QStringList> records{{"陳建宏", "EQ-001", "週檢", "2011/04/28"},
                                         {"O'Neil, Jr.", "\"quoted\"", "two\nlines", ""},
                                         {"", "", "", ""},
                                         {"", "", "", "\n"},
                                         {" spaced ", ",", "\"", "三\n\n行"}};
        QCOMPARE(readAll(written(records)).records, records);
        QCOMPARE(readAll(written({{""}})).records, (QList<QStringList>{{""}}));
    }
};

REGISTER_TEST(TestCsv)

#include "TestCsv.moc"
