// How a dataset keeps its rows: column by column in each field's own kind of value,
// texts shared between rows, read straight through SQLite or through the Qt driver.
// Whatever the way, a dataset must hand out exactly the values the driver's own
// value converted to the field's type gives (what it held before it kept columns).

#include "platform/db/column_store.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/result_reader.h"
#include "test_support.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cstring>

using namespace db;

namespace {

// A table of every kind of field, with the values that have gone wrong before or
// could: null beside 0 and beside an empty text, doubles that have no exact decimal
// form, the largest whole numbers, Thai text, an id of 20 characters, and values
// stored in another kind than their column's (SQLite keeps what it is given).
const QStringList kKinds = {
    "CREATE TABLE tkinds (t TEXT, id VARCHAR(20), i INTEGER, d REAL, b BOOLEAN, dt DATE)",
    "INSERT INTO tkinds VALUES (NULL, NULL, NULL, NULL, NULL, NULL)",
    "INSERT INTO tkinds VALUES ('', '', 0, 0.0, 0, '')",
    "INSERT INTO tkinds VALUES ('ใบกำกับภาษี สวัสดี', 'ABCDEFGHIJ0123456789', 2147483647, 0.1, 1, '2024-02-29')",
    "INSERT INTO tkinds VALUES ('Beta', 'CUS-0000001', -2147483648, 1234567.89, 0, '1900-01-01')",
    "INSERT INTO tkinds VALUES ('Beta', 'CUS-0000001', 42, 1000000000000000.5, 2, '2099-12-31T10:30:00')",
    "INSERT INTO tkinds VALUES (12, 'x', '7', 5, 'yes', 20240229)",
    "INSERT INTO tkinds VALUES (1.5, x'00ff41', 2.5, -0.0, 0.5, 'not a date')",
    "INSERT INTO tkinds VALUES ('Beta', 'CUS-0000002', -1, 1e300, 'false', '2024-01-01')",
};

// Rows whose values do not read as their field's type.
const QStringList kUnreadable = {
    "INSERT INTO tkinds (t, i) VALUES ('too big', 3000000000)",
    "INSERT INTO tkinds (t, d) VALUES ('comma', '7,5')",
    "INSERT INTO tkinds (t, b) VALUES ('maybe', 'maybe')",
};

bool sameCell(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0; // bit for bit: -0.0 is not 0.0
    }
    return a == b;
}

QString describe(const QVariant& v)
{
    return QStringLiteral("%1(%2)").arg(v.isValid() ? v.typeName() : "null", v.toString());
}

} // namespace

class TestDataSetStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<Connection> m_conn;

    std::unique_ptr<TableDataSet> table(const QString& name, bool direct)
    {
        auto t = std::make_unique<TableDataSet>(m_conn.get(), name);
        t->setObjectName(name);
        t->setDirectReading(direct);
        return t;
    }

    // Every cell of a dataset as it hands them out.
    static QList<QVariantList> cells(const DataSet& set)
    {
        QList<QVariantList> rows;
        for (int r = 0; r < set.recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < set.fieldCount(); ++c)
                row << set.storedValue(r, c);
            rows << row;
        }
        return rows;
    }

    static void compareCells(const QList<QVariantList>& actual, const QList<QVariantList>& expected)
    {
        QCOMPARE(actual.size(), expected.size());
        for (int r = 0; r < actual.size(); ++r)
            for (int c = 0; c < actual[r].size(); ++c)
                QVERIFY2(sameCell(actual[r][c], expected[r][c]),
                         qPrintable(QStringLiteral("row %1, column %2: %3, expected %4")
                                        .arg(r)
                                        .arg(c)
                                        .arg(describe(actual[r][c]), describe(expected[r][c]))));
    }

    // What the dataset held before it kept columns: the driver's value of each
    // cell converted to its field's type, one by one.
    QList<QVariantList> driverCells(const QString& sql, const FieldDefs& fields, bool unreadableAsEmpty)
    {
        QSqlQuery q(m_conn->database());
        if (!q.exec(sql))
            qFatal("oracle statement failed");
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (const FieldDef& f : fields) {
                QVariant v;
                try {
                    v = DataSet::toFieldValue(f, q.value(q.record().indexOf(f.name)));
                } catch (const ConversionError&) {
                    if (!unreadableAsEmpty)
                        throw;
                }
                row << v;
            }
            rows << row;
        }
        return rows;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_db->exec(kKinds);
        m_conn = std::make_unique<Connection>();
        m_conn->setConnectionString("Data Source=" + m_db->path());
        m_conn->open();
    }
    void cleanup()
    {
        m_conn.reset();
        m_db.reset();
    }

    void theQtDriverAndThisProgramShareOneSqlite()
    {
        // Reading straight through SQLite is only done on the driver's own library;
        // on Debian the driver links the system's, as this program does.
        QVERIFY(sharesSqliteWithQtDriver());
    }

    void everyValueReadsAsTheDriversValueConverted_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("unreadableAsEmpty");
        for (bool direct : {true, false}) {
            const QString way = direct ? "through SQLite, " : "through the driver, ";
            QTest::newRow(qPrintable(way + "table")) << direct << "table" << false;
            QTest::newRow(qPrintable(way + "table with unreadable values")) << direct << "table" << true;
            QTest::newRow(qPrintable(way + "query of untyped columns")) << direct << "untyped" << false;
            QTest::newRow(qPrintable(way + "query read as other kinds")) << direct << "retyped" << true;
        }
    }
    void everyValueReadsAsTheDriversValueConverted()
    {
        QFETCH(bool, direct);
        QFETCH(QString, source);
        QFETCH(bool, unreadableAsEmpty);
        if (unreadableAsEmpty)
            m_db->exec(kUnreadable);
        std::unique_ptr<DataSet> set;
        QString sql;
        if (source == "table") {
            sql = "SELECT * FROM tkinds ORDER BY rowid";
            set = table("tkinds", direct);
        } else {
            auto q = std::make_unique<QueryDataSet>(m_conn.get());
            if (source == "untyped") {
                // Columns of expressions have no declared type: their values are kept as read.
                sql = "SELECT t, id, i, d, b, dt, t || '' AS te, d * 2 AS d2, i + 0 AS i0, "
                      "CASE WHEN rowid % 2 = 0 THEN i ELSE t END AS mixed FROM tkinds ORDER BY rowid";
            } else {
                // Every column read as a kind it was not stored in: each value takes the
                // driver's conversion, as a query with fixed fields gets it.
                sql = "SELECT t AS t_int, i AS i_double, i AS i_bool, i AS i_text, d AS d_int, d AS d_text, "
                      "d AS d_bool, id AS id_date, b AS b_text, dt AS dt_double FROM tkinds ORDER BY rowid";
                q->setFieldDefs({{"t_int", FieldType::Integer},
                                 {"i_double", FieldType::Double},
                                 {"i_bool", FieldType::Boolean},
                                 {"i_text", FieldType::Text},
                                 {"d_int", FieldType::Integer},
                                 {"d_text", FieldType::Text},
                                 {"d_bool", FieldType::Boolean},
                                 {"id_date", FieldType::Date},
                                 {"b_text", FieldType::Text},
                                 {"dt_double", FieldType::Double}});
            }
            q->setSql(sql);
            q->setDirectReading(direct);
            set = std::move(q);
        }
        set->setUnreadableValuesAsEmpty(unreadableAsEmpty);
        set->open();
        if (source == "untyped")
            QCOMPARE(set->field("mixed").type, FieldType::Any);
        compareCells(cells(*set), driverCells(sql, set->fields(), unreadableAsEmpty));
        QCOMPARE(set->recordCount(), kKinds.size() - 1 + (unreadableAsEmpty ? kUnreadable.size() : 0));
    }

    // On a server the rows are read straight from the answer libpq holds: every kind of
    // column the server has, read as its own kind and as others, must give the driver's
    // value converted, bit for bit; the words the server writes for infinities and NaN,
    // the largest whole numbers and a number too big for its field among them.
    void theServersAnswerReadsAsTheDriversValueConverted_data()
    {
        QTest::addColumn<bool>("retyped");
        QTest::newRow("each column as its own kind") << false;
        QTest::newRow("columns read as other kinds") << true;
    }
    void theServersAnswerReadsAsTheDriversValueConverted()
    {
        BRIMVALE_REQUIRE_SERVER();
        QFETCH(bool, retyped);
        testing::TempServerDatabase server(true);
        server.exec({
            "CREATE TABLE tkinds (n INTEGER, t TEXT, id VARCHAR(20), c CHAR(3), i INTEGER, big BIGINT, "
            "small SMALLINT, d DOUBLE PRECISION, r REAL, m NUMERIC(14, 2), b BOOLEAN, dt DATE)",
            "INSERT INTO tkinds VALUES (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
            "INSERT INTO tkinds VALUES (2, '', '', '', 0, 0, 0, 0, 0, 0, false, '2024-02-29')",
            "INSERT INTO tkinds VALUES (3, 'ใบกำกับภาษี สวัสดี', 'ABCDEFGHIJ0123456789', 'ab', 2147483647, "
            "9007199254740993, -32768, 0.1, 0.1, 1234567.89, true, '1900-01-01')",
            "INSERT INTO tkinds VALUES (4, 'Beta', 'CUS-0000001', 'x', -2147483648, -9223372036854775808, 7, "
            "1e300, 3.4e38, -0.5, false, '2099-12-31')",
            "INSERT INTO tkinds VALUES (5, 'Beta', 'CUS-0000002', 'xyz', -1, 3000000000, 1, '-0', "
            "'-Infinity', "
            "99999999.99, true, 'infinity')",
            "INSERT INTO tkinds VALUES (6, '12', '7', '1', 42, 42, 42, 'Infinity', 'NaN', 42, true, "
            "'0044-03-15 BC')",
            "INSERT INTO tkinds VALUES (7, '1.5', '2024-01-31', '0', 5, 5, 5, 'NaN', 1.5, 1.5, false, "
            "'2024-01-31')",
        });
        m_conn->close();
        m_conn->setConnectionString(server.connectionString());
        m_conn->open();
        QString sql = "SELECT t, id, c, i, big, small, d, r, m, b, dt FROM tkinds ORDER BY n";
        FieldDefs fields{{"t", FieldType::Text},    {"id", FieldType::Text},    {"c", FieldType::Text},
                         {"i", FieldType::Integer}, {"big", FieldType::Double}, {"small", FieldType::Integer},
                         {"d", FieldType::Double},  {"r", FieldType::Double},   {"m", FieldType::Double},
                         {"b", FieldType::Boolean}, {"dt", FieldType::Date}};
        if (retyped) {
            sql =
                "SELECT t AS t_int, id AS id_date, i AS i_double, big AS big_int, d AS d_text, d AS d_int, "
                "b AS b_text, dt AS dt_text, i AS i_bool, t AS t_any, big AS big_any, d AS d_any FROM tkinds "
                "ORDER BY n";
            fields = {{"t_int", FieldType::Integer},   {"id_date", FieldType::Date},
                      {"i_double", FieldType::Double}, {"big_int", FieldType::Integer},
                      {"d_text", FieldType::Text},     {"d_int", FieldType::Integer},
                      {"b_text", FieldType::Text},     {"dt_text", FieldType::Text},
                      {"i_bool", FieldType::Boolean},  {"t_any", FieldType::Any},
                      {"big_any", FieldType::Any},     {"d_any", FieldType::Any}};
        }
        QList<QVariantList> ways[2];
        for (bool direct : {true, false}) {
            QueryDataSet set(m_conn.get());
            set.setSql(sql);
            set.setFieldDefs(fields);
            set.setDirectReading(direct);
            set.setUnreadableValuesAsEmpty(true);
            set.open();
            ways[direct ? 0 : 1] = cells(set);
        }
        QCOMPARE(ways[0].size(), 7);
        compareCells(ways[0], ways[1]);
        compareCells(ways[0], driverCells(sql, fields, true));
    }

    void nullZeroAndEmptyTextStayApart_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("through SQLite") << true;
        QTest::newRow("through the driver") << false;
    }
    void nullZeroAndEmptyTextStayApart()
    {
        QFETCH(bool, direct);
        auto t = table("tkinds", direct);
        t->open();
        // Row 0 holds nulls, row 1 an empty text, 0, 0.0, no and an empty date text.
        for (const char* name : {"t", "id", "i", "d", "dt"})
            QVERIFY2(t->isNull(name), name);
        // An empty yes/no is a no.
        QCOMPARE(t->value("b"), QVariant(false));
        t->next();
        for (const char* name : {"t", "id", "i", "d", "b"})
            QVERIFY2(!t->isNull(name), name);
        QCOMPARE(t->value("t"), QVariant(QString("")));
        QCOMPARE(t->value("i"), QVariant(0));
        QCOMPARE(t->value("d"), QVariant(0.0));
        QCOMPARE(t->value("b"), QVariant(false));
        QCOMPARE(t->displayText("b"), QString("False"));
        t->next();
        QCOMPARE(t->asString("t"), QString("ใบกำกับภาษี สวัสดี"));
        QCOMPARE(t->asString("id"), QString("ABCDEFGHIJ0123456789"));
        QCOMPARE(t->asInteger("i"), 2147483647);
        QCOMPARE(t->asDate("dt"), QDate(2024, 2, 29));
        QVERIFY(t->asBoolean("b"));
        QVERIFY(t->locate("id", "ABCDEFGHIJ"));
        QCOMPARE(t->currentRow(), 2);
        QVERIFY(t->locateKey("id", "cus-0000002"));
        QCOMPARE(t->currentRow(), 7);
    }

    // A column of keys (each text once) stops looking for texts met before after a few
    // thousand rows; the texts read after that, new or repeated, and the dates beside
    // them still read as the driver's values.
    void aColumnOfKeysReadsEveryValue()
    {
        m_db->exec({"CREATE TABLE tkeys (k TEXT, dt DATE)",
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                    "INSERT INTO tkeys SELECT CASE WHEN i > 9000 THEN 'K' || (i % 7) ELSE 'K' || i END, "
                    "date('2020-01-01', '+' || i || ' days') FROM n"});
        const QString sql = "SELECT k, dt FROM tkeys ORDER BY rowid";
        const FieldDefs fields{{"k", FieldType::Text}, {"dt", FieldType::Date}};
        QueryDataSet set(m_conn.get());
        set.setSql(sql);
        set.setFieldDefs(fields);
        set.open();
        QCOMPARE(set.recordCount(), 12000);
        compareCells(cells(set), driverCells(sql, fields, false));
    }

    void rowsWithTheSameTextShareIt()
    {
        for (bool direct : {true, false}) {
            auto t = table("tkinds", direct);
            t->open();
            const int c = t->fieldIndex("t");
            const QString a = t->storedValue(3, c).toString(), b = t->storedValue(4, c).toString();
            QCOMPARE(a, QString("Beta"));
            QCOMPARE(b, a);
            QVERIFY2(a.constData() == b.constData(), direct ? "through SQLite" : "through the driver");
        }
    }

    void anEditOfASharedTextStaysOnItsRow()
    {
        auto t = table("tkinds", true);
        t->open();
        t->setCurrentRow(3);
        t->edit();
        t->setValue("t", "Gamma");
        t->setValue("id", "CUS-0000001"); // the same text again
        t->post();
        QCOMPARE(t->storedValue(3, t->fieldIndex("t")), QVariant(QString("Gamma")));
        QCOMPARE(t->storedValue(4, t->fieldIndex("t")), QVariant(QString("Beta")));
        QCOMPARE(t->storedValue(7, t->fieldIndex("t")), QVariant(QString("Beta")));
        QCOMPARE(t->storedValue(4, t->fieldIndex("id")), QVariant(QString("CUS-0000001")));
        // A new row with the text of others, then a change of one of those others.
        t->insert();
        t->setValue("t", "Beta");
        t->post();
        t->setCurrentRow(4);
        t->edit();
        t->setValue("t", "Delta");
        t->post();
        QStringList texts;
        for (int r = 0; r < t->recordCount(); ++r)
            texts << t->storedValue(r, t->fieldIndex("t")).toString();
        QCOMPARE(texts,
                 (QStringList{"", "", "ใบกำกับภาษี สวัสดี", "Gamma", "Delta", "12", "1.5", "Beta", "Beta"}));
        // What the file holds reads back the same.
        auto again = table("tkinds", true);
        again->open();
        compareCells(cells(*again), cells(*t));
    }

    void aFailedWriteRestoresExactlyWhatWasHeld()
    {
        // Lines of every kind under INV-1; INV-2 exists, so INV-1 cannot take its number.
        m_db->exec({
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-1')",
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-2')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_vat) "
            "VALUES ('INV-1', 'P1', 'สินค้า', 3, 0.1, 1)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_vat) "
            "VALUES ('INV-1', 'P2', 'สินค้า', NULL, 1000000000000000.5, 0)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_price) "
            "VALUES ('INV-1', 'P3', '', 1234567.89)",
        });
        auto master = table("tinvoice_master", true);
        auto detail = table("tinvoice_detail", true);
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        const QList<QVariantList> held = cells(*detail);
        QCOMPARE(held.size(), 3);

        // The line is stored first (its new values in the detail's rows), then the
        // invoice is refused: the detail must hold its old rows again, its typing kept.
        detail->setCurrentRow(1);
        detail->edit();
        detail->setValue("item_name", "อื่น");
        detail->setValue("item_qty", 7);
        detail->setValue("item_price", 0.3);
        detail->setValue("item_vat", true);
        master->edit();
        master->setValue("invoice_id", "INV-2");
        QVERIFY_THROWS_EXCEPTION(DbError, master->post());
        compareCells(cells(*detail), held);
        QCOMPARE(detail->state(), DataSetState::Edit);
        QCOMPARE(detail->currentRow(), 1);
        QCOMPARE(detail->asString("item_name"), QString("อื่น"));
        QCOMPARE(detail->asDouble("item_price"), 0.3);
        detail->cancel();
        compareCells(cells(*detail), held);
        QCOMPARE(detail->asString("item_name"), QString("สินค้า"));
        QCOMPARE(testing::rowsOfFile(m_db->path(), "SELECT item_name, item_qty FROM tinvoice_detail "
                                                   "WHERE item_id = 'P2'"),
                 QStringList{"สินค้า|"});
    }

    void unreadableValuesAreNamedAndHideNothingElse_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("value");
        for (bool direct : {true, false}) {
            const QString way = direct ? "through SQLite: " : "through the driver: ";
            QTest::newRow(qPrintable(way + "text in a number")) << direct << "UPDATE tkinds SET d = '7,5'"
                                                                << "'7,5' in column d of table tkinds";
            QTest::newRow(qPrintable(way + "beyond a whole number"))
                << direct << "UPDATE tkinds SET i = 3000000000"
                << "'3000000000' in column i of table tkinds";
            QTest::newRow(qPrintable(way + "not yes or no")) << direct << "UPDATE tkinds SET b = 'maybe'"
                                                             << "'maybe' in column b of table tkinds";
        }
    }
    // A value another program wrote that does not read as its field's type: the
    // read goes on, that one cell reads as empty and is named; the other rows and
    // cells are read as stored.
    void unreadableValuesAreNamedAndHideNothingElse()
    {
        QFETCH(bool, direct);
        QFETCH(QString, change);
        QFETCH(QString, value);
        auto t = table("tkinds", direct);
        t->open();
        const QList<QVariantList> held = cells(*t);
        m_db->exec({change + " WHERE rowid = 6"});
        t->refresh();
        QCOMPARE(t->recordCount(), held.size());
        int empties = 0;
        for (int c = 0; c < t->fieldCount(); ++c)
            empties += t->storedValue(5, c).isNull() && !held[5][c].isNull();
        QCOMPARE(empties, 1);
        const QStringList named = t->unreadableValues();
        QCOMPARE(named.size(), 1);
        QVERIFY2(named.first().contains(value), qPrintable(named.first()));
        for (int r = 0; r < held.size(); ++r)
            if (r != 5)
                QCOMPARE(cells(*t)[r], held[r]);
        // Where unreadable values may read as empty without a word, none is named.
        t->setUnreadableValuesAsEmpty(true);
        t->refresh();
        QCOMPARE(t->recordCount(), held.size());
        QVERIFY(t->unreadableValues().isEmpty());
    }

    void aReadThatFailsPartWayIsReported_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("through SQLite") << true;
        QTest::newRow("through the driver") << false;
    }
    void aReadThatFailsPartWayIsReported()
    {
        // SQLite stops on the fourth row (abs() of the smallest whole number
        // overflows): the rows before it are not the whole answer.
        QFETCH(bool, direct);
        QueryDataSet q(m_conn.get());
        q.setDirectReading(direct);
        q.setSql("SELECT t, CASE WHEN rowid < 4 THEN i ELSE abs(-9223372036854775807 - 1) END AS n "
                 "FROM tkinds ORDER BY rowid");
        try {
            q.open();
            QFAIL("the read was taken as complete");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains("integer overflow"), qPrintable(e.text()));
        }
        QVERIFY(!q.isOpen());
    }

    void aStatementWithoutRowsRunsOnce_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("through SQLite") << true;
        QTest::newRow("through the driver") << false;
    }
    void aStatementWithoutRowsRunsOnce()
    {
        // Reading must not step a statement the driver has already run to its end.
        QFETCH(bool, direct);
        QueryDataSet q(m_conn.get());
        q.setDirectReading(direct);
        q.setSql("UPDATE tkinds SET i = i + 1 WHERE rowid = 8");
        q.open();
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(testing::rowsOfFile(m_db->path(), "SELECT i FROM tkinds WHERE rowid = 8"), QStringList{"0"});
        QueryDataSet empty(m_conn.get());
        empty.setDirectReading(direct);
        empty.setSql("SELECT t, i FROM tkinds WHERE t = 'nobody'");
        empty.open();
        QCOMPARE(empty.recordCount(), 0);
        QCOMPARE(empty.fieldCount(), 2);
    }

    void removingARowKeepsEveryOtherRow_data()
    {
        QTest::addColumn<int>("removed");
        // Nulls are kept 64 rows to a word: the first and last of a word, and the last row.
        for (int row : {0, 1, 62, 63, 64, 65, 127, 128, 129})
            QTest::newRow(qPrintable(QString::number(row))) << row;
    }
    void removingARowKeepsEveryOtherRow()
    {
        QFETCH(int, removed);
        const FieldDefs fields{{"n", FieldType::Integer}, {"s", FieldType::Text}, {"a", FieldType::Any}};
        ColumnStore store(fields);
        QList<QVector<QVariant>> expected;
        for (int r = 0; r < 130; ++r) {
            const QVector<QVariant> row{r % 4 == 0 ? QVariant() : QVariant(r),
                                        r % 3 == 0 ? QVariant() : QVariant(QString("s%1").arg(r % 5)),
                                        r % 2 ? QVariant(qlonglong(r)) : QVariant(QString::number(r))};
            store.appendRow(row);
            expected << row;
        }
        store.removeRow(removed);
        expected.removeAt(removed);
        QCOMPARE(store.rowCount(), 129);
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < 3; ++c)
                QVERIFY2(sameCell(store.value(r, c), expected[r][c]),
                         qPrintable(QStringLiteral("row %1, column %2").arg(r).arg(c)));
        // And the row after the last still reads as a new row would.
        store.appendRow({QVariant(), QVariant(QString("last")), QVariant(1.5)});
        QVERIFY(store.value(129, 0).isNull());
        QCOMPARE(store.value(129, 1), QVariant(QString("last")));
        QCOMPARE(store.value(129, 2), QVariant(1.5));
    }
};

QTEST_GUILESS_MAIN(TestDataSetStorage)
#include "tst_dataset_storage.moc"
