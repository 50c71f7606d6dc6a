/*
 * Tests two conversions: amount strings to the words printed on the invoice's amount line
 * (bahtText), and plain digit strings to number words (thaiNumberWords). Each check is a QtTest
 * data-driven pair: the _data slot builds named rows of input and expected text, and the slot of
 * the same name fetches each row and compares. Two further pairs check refusals. An amount with no
 * digits must throw db::ConversionError with a message quoting the input, and thaiNumberWords must
 * throw that type for anything but plain digits.
 */
#include "data/baht_text.h"
#include "platform/db/errors.h"

#include <QtTest>

class TestBahtText : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot once per row that its _data slot adds, and each QFETCH reads that
    // row's column of the same name.
    void amountInWords_data();
    void amountInWords();
    void numberWords_data();
    void numberWords();
    void amountWithoutDigitsIsRefused_data();
    void amountWithoutDigitsIsRefused();
    void numberWordsRefuseNonDigits_data();
    void numberWordsRefuseNonDigits();
};

void TestBahtText::amountInWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // Worked results of the printed invoice's amount line.
    // clang-format off
    QTest::newRow("0") << "0" << "ศูนย์บาทถ้วน";
    // A lone decimal is read in the two-decimal form, so 0.5 is fifty satang, as the 2.5 and 2.05
    // rows below also show.
    QTest::newRow("0.5") << "0.5" << "ศูนย์บาทห้าสิบสตางค์";
    QTest::newRow("11") << "11" << "สิบเอ็ดบาทถ้วน";
    QTest::newRow("21.01") << "21.01" << "ยี่สิบเอ็ดบาทหนึ่งสตางค์";
    QTest::newRow("25.25") << "25.25" << "ยี่สิบห้าบาทยี่สิบห้าสตางค์";
    QTest::newRow("101") << "101" << "หนึ่งร้อยหนึ่งบาทถ้วน";
    QTest::newRow("1070.5") << "1070.5" << "หนึ่งพันเจ็ดสิบบาทห้าสิบสตางค์";
    // The comma is dropped and the third decimal is cut, so 1,234.567 becomes 1234 baht and 56
    // satang.
    QTest::newRow("1,234.567") << "1,234.567" << "หนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบหกสตางค์";
    QTest::newRow("1000011") << "1000011" << "หนึ่งล้านสิบเอ็ดบาทถ้วน";
    QTest::newRow("1234567") << "1234567" << "หนึ่งล้านสองแสนสามหมื่นสี่พันห้าร้อยหกสิบเจ็ดบาทถ้วน";

    // Separators, currency signs and blanks are ignored. A minus sign is not: a negative amount
    // written as a positive one would disagree with the figure printed beside it.
    QTest::newRow("minus sign") << "-5" << "ลบห้าบาทถ้วน";
    QTest::newRow("negative grand total") << "-101.65" << "ลบหนึ่งร้อยหนึ่งบาทหกสิบห้าสตางค์";
    QTest::newRow("negative satang only") << "-0.45" << "ลบศูนย์บาทสี่สิบห้าสตางค์";
    // The sign still counts when a currency sign and a blank come before it.
    QTest::newRow("minus after a currency sign") << "฿ -1,000.00" << "ลบหนึ่งพันบาทถ้วน";
    // U+2212, the Unicode minus, is treated like the ASCII hyphen.
    QTest::newRow("Unicode minus") << "\u22121" << "ลบหนึ่งบาทถ้วน";
    // Zero to the satang has no sign: "-0.00" is the figure of nothing, and so is "-0.004".
    QTest::newRow("minus zero") << "-0.00" << "ศูนย์บาทถ้วน";
    // Cut to two decimals, -0.004 is 0.00, so it gets no sign, the same as -0.00.
    QTest::newRow("minus below a satang") << "-0.004" << "ศูนย์บาทถ้วน";
    // A dash after the digits is no sign.
    QTest::newRow("trailing dash") << "5-" << "ห้าบาทถ้วน";
    QTest::newRow("currency and blanks") << "฿ 1,000.00 " << "หนึ่งพันบาทถ้วน";
    // Decimals beyond the second are cut off, not rounded.
    QTest::newRow("12.349 cut") << "12.349" << "สิบสองบาทสามสิบสี่สตางค์";
    QTest::newRow("0.999 cut") << "0.999" << "ศูนย์บาทเก้าสิบเก้าสตางค์";
    // A second point within the two decimals counts as the digit 0.
    QTest::newRow("1..5") << "1..5" << "หนึ่งบาทห้าสตางค์";
    // Satang are read from the two-decimal form.
    QTest::newRow("2.05") << "2.05" << "สองบาทห้าสตางค์";
    QTest::newRow("2.5") << "2.5" << "สองบาทห้าสิบสตางค์";
    QTest::newRow("2.10") << "2.10" << "สองบาทสิบสตางค์";
    QTest::newRow("2.11") << "2.11" << "สองบาทสิบเอ็ดสตางค์";
    QTest::newRow("whole with zero satang") << "12.00" << "สิบสองบาทถ้วน";
    // A point with no digits after it counts as zero satang, like 12.00.
    QTest::newRow("trailing point") << "12." << "สิบสองบาทถ้วน";
    // With no digits before the point, the baht part is still spelled as zero.
    QTest::newRow("no baht digits") << ".75" << "ศูนย์บาทเจ็ดสิบห้าสตางค์";
    QTest::newRow("leading zeros") << "007" << "เจ็ดบาทถ้วน";
    QTest::newRow("one million") << "1000000" << "หนึ่งล้านบาทถ้วน";
    QTest::newRow("largest of seven digits")
        << "9999999.99" << "เก้าล้านเก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้าบาทเก้าสิบเก้าสตางค์";

    // Ten million and beyond: the million repeats, with the same words inside each six digits.
    QTest::newRow("10 million") << "10000000" << "สิบล้านบาทถ้วน";
    QTest::newRow("11,000,001") << "11000001" << "สิบเอ็ดล้านหนึ่งบาทถ้วน";
    QTest::newRow("21 million") << "21000000" << "ยี่สิบเอ็ดล้านบาทถ้วน";
    QTest::newRow("100 million") << "100000000" << "หนึ่งร้อยล้านบาทถ้วน";
    // 2147483648 is one past the largest signed 32-bit value, so the baht part must not be held in
    // a 32-bit int.
    QTest::newRow("past 32 bits")
        << "2147483648" << "สองพันหนึ่งร้อยสี่สิบเจ็ดล้านสี่แสนแปดหมื่นสามพันหกร้อยสี่สิบแปดบาทถ้วน";
    QTest::newRow("a trillion and a quarter")
        << "1000000000000.25" << "หนึ่งล้านล้านบาทยี่สิบห้าสตางค์";
    // The million word repeats once for each group of six digits, so 1000001000000 reads as one
    // million and one million, with no words for the empty groups.
    QTest::newRow("a million and one millions") << "1000001000000" << "หนึ่งล้านหนึ่งล้านบาทถ้วน";
    QTest::newRow("10^15") << "1000000000000000" << "หนึ่งพันล้านล้านบาทถ้วน";
    QTest::newRow("10^15 + 21.01")
        << "1000000000000021.01" << "หนึ่งพันล้านล้านยี่สิบเอ็ดบาทหนึ่งสตางค์";
    // clang-format on
}

void TestBahtText::amountInWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(bahtText(amount), expected);
}

void TestBahtText::numberWords_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("zero") << "0" << "ศูนย์";
    // A run of zeros gives the single zero word, while leading zeros before other digits are
    // skipped, as the "leading zeros ignored" row shows.
    QTest::newRow("run of zeros") << "0000" << "ศูนย์";
    QTest::newRow("1") << "1" << "หนึ่ง";
    QTest::newRow("10") << "10" << "สิบ";
    QTest::newRow("20") << "20" << "ยี่สิบ";
    QTest::newRow("91") << "91" << "เก้าสิบเอ็ด";
    QTest::newRow("1001") << "1001" << "หนึ่งพันหนึ่ง";
    QTest::newRow("1000001") << "1000001" << "หนึ่งล้านหนึ่ง";
    QTest::newRow("1000021") << "1000021" << "หนึ่งล้านยี่สิบเอ็ด";
    QTest::newRow("120000") << "120000" << "หนึ่งแสนสองหมื่น";
    QTest::newRow("leading zeros ignored") << "0021" << "ยี่สิบเอ็ด";
    QTest::newRow("20 million 20") << "20000020" << "ยี่สิบล้านยี่สิบ";
    // clang-format on
}

void TestBahtText::numberWords()
{
    QFETCH(QString, digits);
    QFETCH(QString, expected);
    QCOMPARE(thaiNumberWords(digits), expected);
}

void TestBahtText::amountWithoutDigitsIsRefused_data()
{
    QTest::addColumn<QString>("amount");
    // clang-format off
    QTest::newRow("empty") << "";
    // Blanks are ignored, so blanks alone hold no digits and fail the same way as the empty
    // string.
    QTest::newRow("blanks") << "   ";
    QTest::newRow("only a point") << ".";
    QTest::newRow("letters") << "abc";
    // clang-format on
}

void TestBahtText::amountWithoutDigitsIsRefused()
{
    QFETCH(QString, amount);
    try {
        bahtText(amount);
        QFAIL("an amount without digits must be refused");
    } catch (const db::ConversionError& error) {
        // The message quotes the input exactly as given, so the blanks row shows its three spaces
        // inside the quotes.
        QCOMPARE(error.text(), QStringLiteral("'%1' is not a valid floating point value").arg(amount));
    }
}

void TestBahtText::numberWordsRefuseNonDigits_data()
{
    QTest::addColumn<QString>("digits");
    // clang-format off
    QTest::newRow("empty") << "";
    // Unlike bahtText, which skips separators and reads signs and points, thaiNumberWords accepts
    // only digits.
    QTest::newRow("sign") << "-5";
    QTest::newRow("point") << "1.5";
    QTest::newRow("separator") << "1,000";
    // clang-format on
}

void TestBahtText::numberWordsRefuseNonDigits()
{
    QFETCH(QString, digits);
    // Only the exception's type is checked here, not its text.
    QVERIFY_THROWS_EXCEPTION(db::ConversionError, thaiNumberWords(digits));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestBahtText)
#include "tst_baht_text.moc"
