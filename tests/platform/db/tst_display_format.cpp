/*
 * Checks the number and date display functions of db: numbers shown under a mask, the shortest
 * decimal text of a double, dates shown and typed under a mask (Buddhist-era years among them),
 * and plain rounded text that must agree with a masked figure. Each check is a pair: the _data
 * function fills a table of inputs and expected results, and QtTest runs the body of the same name
 * once per row, fetching that row and comparing one db call against it. The date and rounding
 * checks also go round: a typed date must read back after being shown, and the rounded text must
 * hold the masked figure's digits.
 */
#include "platform/db/display_format.h"

#include <QtTest>

#include <limits>

// QtTest finds each table by the name of its check with _data added, so a renamed slot must keep
// its pair or its QFETCH finds no column.
class TestDisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void numberUnderMask_data();
    void numberUnderMask();
    void shortestDecimal_data();
    void shortestDecimal();
    void dateUnderMask_data();
    void dateUnderMask();
    void dateTyped_data();
    void dateTyped();
    void roundedAsTheMaskRounds_data();
    void roundedAsTheMaskRounds();
};

void TestDisplayFormat::numberUnderMask_data()
{
    // Values in each newRow follow these columns in order and type; 5.0 rather than 5 is written
    // because an int would not match the double column.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    // The default masks for money and quantities.
    // clang-format off
    QTest::newRow("money 1234.5") << 1234.5 << "#,#00.00" << "1,234.50";
    // Two zeros before the point pad the whole part to at least two digits: 5 shows as 05, 0 as
    // 00.
    QTest::newRow("money 5") << 5.0 << "#,#00.00" << "05.00";
    QTest::newRow("money 0") << 0.0 << "#,#00.00" << "00.00";
    // One comma in the mask groups every three digits of the whole part, however many there are:
    // 1e12 gets four commas.
    QTest::newRow("money 1e12") << 1e12 << "#,#00.00" << "1,000,000,000,000.00";
    QTest::newRow("money 1234567.891") << 1234567.891 << "#,#00.00" << "1,234,567.89";
    QTest::newRow("qty 1234") << 1234.0 << "#,#00" << "1,234";
    QTest::newRow("qty 5") << 5.0 << "#,#00" << "05";
    QTest::newRow("qty 0") << 0.0 << "#,#00" << "00";

    // The masks the settings dialog offers.
    QTest::newRow("#,##0.00 1234.5") << 1234.5 << "#,##0.00" << "1,234.50";
    QTest::newRow("#,##0.00 0") << 0.0 << "#,##0.00" << "0.00";
    QTest::newRow("#,##0.00 0.5") << 0.5 << "#,##0.00" << "0.50";
    // A # after the point is an optional digit: 1234.5 keeps one decimal, 1234 none, and 0 shows
    // as a single 0 though the mask has no 0 before the point.
    QTest::newRow("#,###.## 1234.5") << 1234.5 << "#,###.##" << "1,234.5";
    QTest::newRow("#,###.## 1234") << 1234.0 << "#,###.##" << "1,234";
    QTest::newRow("#,###.## 0") << 0.0 << "#,###.##" << "0";
    QTest::newRow("#,###.## 0.5") << 0.5 << "#,###.##" << "0.5";
    QTest::newRow("#,###.## 0.001 rounds to zero") << 0.001 << "#,###.##" << "0";
    QTest::newRow("#,###.## 12.345") << 12.345 << "#,###.##" << "12.35";
    QTest::newRow("#,##0 1234.5 rounds up") << 1234.5 << "#,##0" << "1,235";
    QTest::newRow("#,##0 999.4") << 999.4 << "#,##0" << "999";
    QTest::newRow("#,##0 1e12") << 1e12 << "#,##0" << "1,000,000,000,000";
    QTest::newRow("#0 1234567") << 1234567.0 << "#0" << "1234567";
    QTest::newRow("#0 0") << 0.0 << "#0" << "0";
    // Half goes away from zero, so 2.5 shows as 3, not 2.
    QTest::newRow("#0 2.5") << 2.5 << "#0" << "3";

    // Rounding is half away from zero on the decimal value as written, not on the binary double
    // (1.005, 2.675 and 1.115 all lie a hair below their written value).
    QTest::newRow("1.005") << 1.005 << "0.00" << "1.01";
    QTest::newRow("2.675") << 2.675 << "0.00" << "2.68";
    QTest::newRow("1.115") << 1.115 << "#,##0.00" << "1.12";
    QTest::newRow("0.125") << 0.125 << "0.00" << "0.13";
    // The sum is 0.30000000000000004 in binary, yet eight decimals show only zeros after the 3.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.00000000" << "0.30000000";
    // Rounding 999999.995 up adds a digit to the whole part and with it a new comma group.
    QTest::newRow("carry into the integer part") << 999999.995 << "#,##0.00" << "1,000,000.00";
    QTest::newRow("carry below one") << 0.996 << "#,###.##" << "1";
    // The product is reached in binary, not by typing 126; it must still show as 126.00.
    QTest::newRow("VAT of 1800 at 7 %") << (7.0 / 100.0) * 1800.0 << "#,#00.00" << "126.00";
    QTest::newRow("cent on a large amount") << 1000000000000.25 << "#,##0.00" << "1,000,000,000,000.25";

    // Negative values: the sign leads, and a value that rounds to zero shows no sign.
    QTest::newRow("negative money") << -1234.5 << "#,#00.00" << "-1,234.50";
    QTest::newRow("negative qty") << -5.0 << "#,#00" << "-05";
    QTest::newRow("negative rounds away from zero") << -2.675 << "#,##0.00" << "-2.68";
    QTest::newRow("-0.001 is zero") << -0.001 << "#,##0.00" << "0.00";
    QTest::newRow("-0.0") << -0.0 << "#,##0.00" << "0.00";
    QTest::newRow("-0.4 under #0") << -0.4 << "#0" << "0";

    // Grouping covers the whole integer part, wherever the comma stands.
    QTest::newRow("comma late in the mask") << 1234567.0 << "###0,0" << "1,234,567";
    // Four zeros force four digits, 0005, and the grouping then splits them as 0,005.
    QTest::newRow("leading zeros are grouped") << 5.0 << "0,000" << "0,005";

    // Text around the digits stays; a mask without digits shows the plain value.
    QTest::newRow("currency text") << 1234.5 << "#,##0.00 THB" << "1,234.50 THB";
    // With no digits in the mask the text is the same as shortestDecimalText gives, as its table
    // shows for 1070.5.
    QTest::newRow("empty mask") << 1070.5 << "" << "1070.5";
    QTest::newRow("empty mask negative") << -7.25 << "" << "-7.25";
    QTest::newRow("mask without digits") << 12.5 << "abc" << "12.5";
    // clang-format on
}

void TestDisplayFormat::numberUnderMask()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    // The whole text is compared, so padding, sign and grouping must all match.
    QCOMPARE(db::formatNumber(value, mask), expected);
}

void TestDisplayFormat::shortestDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("whole") << 7.0 << "7";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero loses its sign here as it does under a mask.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("one decimal") << 1070.5 << "1070.5";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative") << -12.25 << "-12.25";
    QTest::newRow("small") << 0.000001 << "0.000001";
    // Large values are written out in full: 1e20 as a 1 and twenty zeros.
    QTest::newRow("no exponent for large values") << 1e20 << "100000000000000000000";
    QTest::newRow("trillion and a quarter") << 1000000000000.25 << "1000000000000.25";
    // Fifteen significant digits are kept; the sixteenth and later round the last kept digit,
    // 123456789.123456|789 giving ...457.
    QTest::newRow("15 significant digits") << 123456789.123456789 << "123456789.123457";
    QTest::newRow("VAT of 1800 at 7 %") << (7.0 / 100.0) * 1800.0 << "126";
    QTest::newRow("grand total") << 2033.0 << "2033";
    // clang-format on
}

void TestDisplayFormat::shortestDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(db::shortestDecimalText(value), expected);
}

void TestDisplayFormat::dateUnderMask_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    // Day and month differ in each date (5 and 3, 31 and 12), so a mask that swapped them would
    // show it.
    const QDate newYearsEve(2024, 12, 31);
    const QDate earlyMarch(2025, 3, 5);
    // clang-format off
    QTest::newRow("default") << earlyMarch << "dd/mm/yyyy" << "05/03/2025";
    QTest::newRow("MM/DD/YYYY") << earlyMarch << "MM/DD/YYYY" << "03/05/2025";
    QTest::newRow("DD/MM/YYYY") << earlyMarch << "DD/MM/YYYY" << "05/03/2025";
    QTest::newRow("MM/DD/YY") << earlyMarch << "MM/DD/YY" << "03/05/25";
    QTest::newRow("DD/MM/YY") << newYearsEve << "DD/MM/YY" << "31/12/24";
    // Mask letters are read whatever their case.
    QTest::newRow("mixed case") << newYearsEve << "Dd/mM/yYyY" << "31/12/2024";
    QTest::newRow("two-digit year of 2005") << QDate(2005, 1, 9) << "dd/mm/yy" << "09/01/05";
    QTest::newRow("other separators stay") << earlyMarch << "yyyy-mm-dd" << "2025-03-05";
    // A single d or m drops the leading zero: 5/3 instead of 05/03.
    QTest::newRow("single letters drop the zero") << earlyMarch << "d/m/yyyy" << "5/3/2025";
    QTest::newRow("null date") << QDate() << "dd/mm/yyyy" << "";
    // 30 February makes an invalid QDate, which shows as empty like a null one.
    QTest::newRow("invalid date") << QDate(2025, 2, 30) << "dd/mm/yyyy" << "";
    // A Buddhist-era year is the Christian year plus 543: 2026 gives 2569, and bb takes its last
    // two digits, 68 for 2568.
    QTest::newRow("Buddhist era") << QDate(2026, 1, 20) << "dd/mm/bbbb" << "20/01/2569";
    QTest::newRow("Buddhist era, capitals") << newYearsEve << "DD/MM/BBBB" << "31/12/2567";
    QTest::newRow("Buddhist era, two digits") << earlyMarch << "dd/mm/bb" << "05/03/68";
    QTest::newRow("Buddhist era, leap day") << QDate(2024, 2, 29) << "dd/mm/bbbb" << "29/02/2567";
    // clang-format on
}

void TestDisplayFormat::dateUnderMask()
{
    QFETCH(QDate, date);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(db::formatDate(date, mask), expected);
}

void TestDisplayFormat::dateTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QDate>("expected");  // null when refused or empty
    QTest::addColumn<QString>("refusal"); // the beginning of the reason; empty when read
    const QDate day(2027, 1, 20);
    // clang-format off
    QTest::newRow("as shown") << "20/01/2027" << "dd/mm/yyyy" << day << "";
    QTest::newRow("spaces around") << "  20/01/2027 " << "dd/mm/yyyy" << day << "";
    // Dots are taken as separators, and day or month may lack its leading zero.
    QTest::newRow("dots and no zeros") << "20.1.2027" << "dd/mm/yyyy" << day << "";
    // Eight digits with no separator are split in the mask's order: 20, 01, 2027.
    QTest::newRow("digits alone") << "20012027" << "dd/mm/yyyy" << day << "";
    QTest::newRow("two-digit year") << "20/01/27" << "dd/mm/yy" << day << "";
    QTest::newRow("month first") << "01/20/2027" << "MM/DD/YYYY" << day << "";
    QTest::newRow("empty: no date") << "" << "dd/mm/yyyy" << QDate() << "";
    QTest::newRow("Buddhist era") << "20/01/2570" << "dd/mm/bbbb" << day << "";
    // Two digits under bbbb are read as a Buddhist year, 70 as 2570, which is 2027 Christian.
    QTest::newRow("Buddhist era, two digits") << "20/01/70" << "dd/mm/bbbb" << day << "";
    QTest::newRow("Buddhist era, digits alone") << "20012570" << "DD/MM/BBBB" << day << "";
    QTest::newRow("Buddhist leap day") << "29/02/2567" << "dd/mm/bbbb" << QDate(2024, 2, 29) << "";
    // The refusal names the Christian year the mask wants: 2570 - 543 = 2027.
    QTest::newRow("Buddhist year, Christian mask") << "20/01/2570" << "dd/mm/yyyy" << QDate()
        << "The year 2570 is a Buddhist-era year: the date mask DD/MM/YYYY takes the year of the Christian era (2027 for 2570).";
    QTest::newRow("Christian year, Buddhist mask") << "20/01/2027" << "dd/mm/bbbb" << QDate()
        << "The year 2027 is not a Buddhist-era year: the date mask DD/MM/BBBB takes the year of the Buddhist era (2570 for 2027).";
    QTest::newRow("30 February") << "30/02/2027" << "dd/mm/yyyy" << QDate() << "'30/02/2027' is not a date. Type the date as DD/MM/YYYY, for example ";
    QTest::newRow("month 13") << "20/13/2027" << "dd/mm/yyyy" << QDate() << "'20/13/2027' is not a date.";
    QTest::newRow("two parts") << "20/01" << "dd/mm/yyyy" << QDate() << "'20/01' is not a date.";
    QTest::newRow("letters") << "20/jan/2027" << "dd/mm/yyyy" << QDate() << "'20/jan/2027' is not a date.";
    QTest::newRow("five-digit year") << "20/01/20277" << "dd/mm/yyyy" << QDate() << "'20/01/20277' is not a date.";
    // Seven digits cannot be split as DDMMYYYY and are refused.
    QTest::newRow("digits of the wrong count") << "2012027" << "dd/mm/yyyy" << QDate() << "'2012027' is not a date.";
    // clang-format on
}

void TestDisplayFormat::dateTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(QDate, expected);
    QFETCH(QString, refusal);
    // The reason starts as a non-empty text so a date that reads must clear it; left as it is, the
    // comparison with an empty QString fails.
    QString error = "(unset)";
    QCOMPARE(db::parseDate(text, mask, &error), expected);
    if (refusal.isEmpty())
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
    // What is read is written back the same way by the mask.
    if (expected.isValid())
        QCOMPARE(db::parseDate(db::formatDate(expected, mask), mask, nullptr), expected);
}

void TestDisplayFormat::roundedAsTheMaskRounds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("rounded");

    // The plain text must say what the masked figure says (the amount in words
    // beside the grand total); the mask's own decimals decide.
    // clang-format off
    QTest::newRow("half a satang up") << 35.5775 << "#,#00.00" << "35.58";
    // The rounded text drops trailing zeros: 116.90 under the mask is plain 116.9.
    QTest::newRow("stored a hair below .895") << 116.895 << "#,#00.00" << "116.9";
    QTest::newRow("smallest satang") << 0.005 << "#,#00.00" << "0.01";
    // 99.995 carries into the whole part and, with no decimals left, reads as 100.
    QTest::newRow("carry into baht") << 99.995 << "#,#00.00" << "100";
    QTest::newRow("a billion and an eighth") << 1e9 + 0.125 << "#,#00.00" << "1000000000.13";
    QTest::newRow("whole baht mask") << 35.5 << "#,##0" << "36";
    QTest::newRow("negative") << -2.345 << "0.00" << "-2.35";
    // A negative that rounds to zero reads as 0, with no minus sign.
    QTest::newRow("negative to zero") << -0.004 << "0.00" << "0";
    // clang-format on
}

void TestDisplayFormat::roundedAsTheMaskRounds()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, rounded);
    // The decimals of the mask decide the rounding: 2 for #,#00.00, 0 for #,##0.
    const QString text = db::roundedDecimalText(value, db::numberMaskDecimals(mask));
    QCOMPARE(text, rounded);
    // The same digits as the figure, without its grouping and padding.
    QCOMPARE(text.toDouble(), QString(db::formatNumber(value, mask)).remove(QLatin1Char(',')).toDouble());
}

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_display_format.moc"
