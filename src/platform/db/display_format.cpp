/*
 * Turns doubles and dates into display text and reads typed dates back. Every number goes one way:
 * toDecimalDigits writes the magnitude as decimal digit strings at 15 significant digits,
 * roundToDecimals rounds those strings half away from zero, and formatNumber, roundedDecimalText
 * and shortestDecimalText add sign, grouping and point, so each displayed figure rounds alike. A
 * number mask is read into a NumberMask by parseNumberMask on each call. formatDate writes a date
 * token by token; parseDate splits typed text into digit groups, assigns them in the order
 * datePartsOf reads from the mask and checks the year against the mask's era.
 */
#include "platform/db/display_format.h"

#include <QCoreApplication>
#include <charconv>

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace db {

namespace {

const QChar decimalPoint = QLatin1Char('.');
const QChar thousandsSeparator = QLatin1Char(',');
const QChar dateSeparator = QLatin1Char('/');

// The magnitude of a double as decimal digits, read to 15 significant digits: the precision a
// double carries reliably, so the binary noise of 0.1 + 0.2 or of 1.005 is gone and rounding
// decides on the digits a person would read.
struct DecimalDigits
{
    QString integerPart;  // no leading zeros; empty for a magnitude below 1
    QString fractionPart; // may end in zeros after rounding
};

DecimalDigits toDecimalDigits(double magnitude)
{
    DecimalDigits result;
    // Zero leaves both parts empty, which the callers write as "0".
    if (magnitude == 0.0)
        return result;

    // "d.dddddddddddddde±x": one digit, the point, 14 digits, the exponent.
    // std::to_chars rounds as exactly as QString::number and is several times
    // faster, which an export of a million lines notices.
    char buffer[32];
    // Scientific form with precision 14 gives exactly 15 significant digits: 1070.5 becomes
    // "1.07050000000000e+03".
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const QString scientific = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
    // The mantissa without its point, then the exponent: "1.07050000000000e+03" gives
    // "107050000000000" and 3, and trailing zeros are cut to "10705".
    QString digits = scientific.left(1) + scientific.mid(2, exponentAt - 2);
    const int exponent = scientific.mid(exponentAt + 1).toInt();
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    // The exponent fixes how many digits stand before the point: "10705" with exponent 3 gives
    // "1070" and "5"; for 1e12 the single "1" is padded with zeros to thirteen characters; for
    // 0.005 (digits "5", exponent -3) integerDigits is -2, so the fraction is "005".
    const int integerDigits = exponent + 1;
    if (integerDigits > 0) {
        result.integerPart = digits.left(integerDigits).leftJustified(integerDigits, QLatin1Char('0'));
        result.fractionPart = digits.mid(integerDigits);
    } else {
        result.fractionPart = QString(-integerDigits, QLatin1Char('0')) + digits;
    }
    return result;
}

// Cuts the fraction to `decimals` digits, rounding half away from zero on the decimal digits.
void roundToDecimals(DecimalDigits& number, int decimals)
{
    // Nothing to cut when the fraction already fits; it is not padded here.
    if (number.fractionPart.size() <= decimals)
        return;
    // Only the first dropped digit decides, and it is the decimal digit a person reads: 1.005 has
    // fraction "005", cut to "00" with a "5" next, so it rounds up to 1.01.
    const bool roundUp = number.fractionPart.at(decimals) >= QLatin1Char('5');
    number.fractionPart.truncate(decimals);
    if (!roundUp)
        return;

    // The carry runs over the joined digits so it can pass into the integer part: 9.995 to two
    // decimals gives "999", then "1000", split into "10" and "00"; an empty integer part, as for
    // 0.6 to no decimals, turns into "1".
    QString all = number.integerPart + number.fractionPart;
    qsizetype i = all.size() - 1;
    for (; i >= 0 && all.at(i) == QLatin1Char('9'); --i)
        all[i] = QLatin1Char('0');
    if (i >= 0)
        all[i] = QChar(all.at(i).unicode() + 1);
    else
        all.prepend(QLatin1Char('1'));
    number.integerPart = all.left(all.size() - decimals);
    number.fractionPart = all.right(decimals);
}

// The digits of a magnitude rounded to `decimals` places: the one rounding of every displayed number.
DecimalDigits roundedDigits(double magnitude, int decimals)
{
    DecimalDigits number = toDecimalDigits(magnitude);
    roundToDecimals(number, decimals);
    return number;
}

bool isAllZeros(const QString& digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

QString withThousandsGrouping(const QString& integerDigits)
{
    QString grouped;
    const qsizetype count = integerDigits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped += thousandsSeparator;
        grouped += integerDigits.at(i);
    }
    return grouped;
}

bool isDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

bool isMaskCharacter(QChar c)
{
    return isDigitPlaceholder(c) || c == decimalPoint || c == thousandsSeparator;
}

// What a number mask asks for.
struct NumberMask
{
    QString prefix;
    QString suffix;
    int minimumIntegerDigits = 0;
    bool grouping = false;
    int minimumDecimals = 0;
    int maximumDecimals = 0;
};

NumberMask parseNumberMask(const QString& mask)
{
    // Prefix and suffix are what lies outside the first and last mask character: in "Total
    // #,##0.00 each" they are "Total " and " each"; other non-placeholder characters inside the
    // body are not printed.
    NumberMask parsed;
    qsizetype first = 0;
    while (first < mask.size() && !isMaskCharacter(mask.at(first)))
        ++first;
    qsizetype last = mask.size() - 1;
    while (last >= first && !isMaskCharacter(mask.at(last)))
        --last;
    parsed.prefix = mask.left(first);
    parsed.suffix = mask.mid(last + 1);

    const QString body = mask.mid(first, last - first + 1);
    const qsizetype pointAt = body.indexOf(decimalPoint);
    const QString integerSection = pointAt < 0 ? body : body.left(pointAt);
    const QString decimalSection = pointAt < 0 ? QString() : body.mid(pointAt + 1);

    // Digits from the first "0" to the end of the integer part are always shown.
    bool zeroSeen = false;
    for (QChar c : integerSection) {
        zeroSeen = zeroSeen || c == QLatin1Char('0');
        if (zeroSeen && isDigitPlaceholder(c))
            ++parsed.minimumIntegerDigits;
    }
    // A comma anywhere in the integer section turns grouping on; its position does not set the
    // group size.
    parsed.grouping = integerSection.contains(thousandsSeparator);

    // Decimals up to the last "0" are always shown; "#" decimals after it only when not zero.
    for (QChar c : decimalSection) {
        if (!isDigitPlaceholder(c))
            continue;
        ++parsed.maximumDecimals;
        if (c == QLatin1Char('0'))
            parsed.minimumDecimals = parsed.maximumDecimals;
    }
    return parsed;
}

bool hasDigitPlaceholder(const QString& mask)
{
    for (QChar c : mask)
        if (isDigitPlaceholder(c))
            return true;
    return false;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString shortestDecimalText(double value)
{
    // Infinity and NaN have no decimal digits, so Qt's own text is used.
    if (!std::isfinite(value))
        return QString::number(value);
    DecimalDigits number = toDecimalDigits(std::fabs(value));
    QString text = number.integerPart.isEmpty() ? QStringLiteral("0") : number.integerPart;
    if (!number.fractionPart.isEmpty())
        text += decimalPoint + number.fractionPart;
    if (value < 0 && !(isAllZeros(number.integerPart) && isAllZeros(number.fractionPart)))
        text.prepend(QLatin1Char('-'));
    return text;
}

QString roundedDecimalText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Negative decimals count as zero, so rounding is to a whole number.
    const DecimalDigits number = roundedDigits(std::fabs(value), std::max(decimals, 0));
    QString fraction = number.fractionPart;
    // Zeros left by rounding go: 116.895 to two decimals gives fraction "90" and reads "116.9".
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = number.integerPart.isEmpty() ? QStringLiteral("0") : number.integerPart;
    if (!fraction.isEmpty())
        text += decimalPoint + fraction;
    // A value that rounds to zero reads "0" without a sign: -0.004 to two decimals.
    if (value < 0 && !(isAllZeros(number.integerPart) && fraction.isEmpty()))
        text.prepend(QLatin1Char('-'));
    return text;
}

int numberMaskDecimals(const QString& mask)
{
    if (!hasDigitPlaceholder(mask))
        return -1;
    return parseNumberMask(mask).maximumDecimals;
}

QString formatNumber(double value, const QString& mask)
{
    // Without a digit placeholder, or for a non-finite value, the mask is ignored entirely, prefix
    // and suffix included.
    if (!std::isfinite(value) || !hasDigitPlaceholder(mask))
        return shortestDecimalText(value);

    const NumberMask parsed = parseNumberMask(mask);
    const DecimalDigits number = roundedDigits(std::fabs(value), parsed.maximumDecimals);

    // The fraction is padded to minimumDecimals and zeros past that minimum are trimmed: 2 under
    // "0.00#" reads "2.00", and 1.996 under "0.0#" rounds to fraction "00" and reads "2.0".
    QString fraction = number.fractionPart.leftJustified(parsed.minimumDecimals, QLatin1Char('0'));
    while (fraction.size() > parsed.minimumDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString integer = number.integerPart;
    // Leading zeros go, then the integer is padded to minimumIntegerDigits but never below one
    // digit: 0.5 under "#.#" reads "0.5", 7 under "000" reads "007".
    while (integer.size() > 1 && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    integer = integer.rightJustified(std::max(parsed.minimumIntegerDigits, 1), QLatin1Char('0'));

    // The sign follows the digits shown, so -0.004 under "0.00" reads "0.00"; a minus stands
    // before the prefix.
    const bool showsZero = isAllZeros(integer) && isAllZeros(fraction);
    QString text;
    if (value < 0 && !showsZero)
        text += QLatin1Char('-');
    text += parsed.prefix;
    // Grouping runs after padding, so padding zeros are grouped too: 5 under "#,000,000" reads
    // "000,005".
    text += parsed.grouping ? withThousandsGrouping(integer) : integer;
    if (!fraction.isEmpty())
        text += decimalPoint + fraction;
    text += parsed.suffix;
    return text;
}

QString formatDate(const QDate& date, const QString& mask)
{
    if (!date.isValid())
        return QString();

    QString text;
    qsizetype i = 0;
    // Tokens are tried longest first, so "bbbb" is not read as two "bb" nor "dd" as two "d"; case
    // is ignored, so "DD/MM/YYYY" works as the lower-case mask does.
    while (i < mask.size()) {
        const QStringView rest = QStringView(mask).mid(i);
        const auto startsWith = [rest](QStringView token) {
            return rest.startsWith(token, Qt::CaseInsensitive);
        };
        if (startsWith(u"bbbb")) {
            text += QString::number(date.year() + kBuddhistEraOffset).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (startsWith(u"bb")) {
            // The last two digits of the Buddhist year: 2026 is 2569, written "69".
            text += twoDigits(std::abs(date.year() + kBuddhistEraOffset) % 100);
            i += 2;
        } else if (startsWith(u"yyyy")) {
            text += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (startsWith(u"yy")) {
            text += twoDigits(std::abs(date.year()) % 100);
            i += 2;
        } else if (startsWith(u"dd")) {
            text += twoDigits(date.day());
            i += 2;
        } else if (startsWith(u"mm")) {
            text += twoDigits(date.month());
            i += 2;
        } else if (startsWith(u"d")) {
            text += QString::number(date.day());
            i += 1;
        } else if (startsWith(u"m")) {
            text += QString::number(date.month());
            i += 1;
        } else if (startsWith(u"/")) {
            text += dateSeparator;
            i += 1;
        } else {
            text += mask.at(i);
            i += 1;
        }
    }
    return text;
}

bool dateMaskIsBuddhistEra(const QString& mask)
{
    // Any "b" in either case marks the mask as Buddhist, wherever it stands.
    return mask.contains(QLatin1Char('b'), Qt::CaseInsensitive);
}

namespace {

// One part of a date mask: which part, and how many digits it is written with.
struct DatePart
{
    QChar kind; // 'd', 'm' or 'y' (the year of either era)
    int width;
};

// Each run of one letter makes one part: a "d" or "m" run is always width 2, a "y" or "b" run
// width 4 when four or more long and 2 otherwise; "dd/mm/bb" gives day, month and a two-digit
// year.
QList<DatePart> datePartsOf(const QString& mask)
{
    QList<DatePart> parts;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        qsizetype run = 1;
        while (i + run < mask.size() && mask[i + run].toLower() == c)
            ++run;
        if (c == u'd' || c == u'm')
            parts.append({c, 2});
        else if (c == u'y' || c == u'b')
            parts.append({QLatin1Char('y'), run >= 4 ? 4 : 2});
        i += run;
    }
    // A mask that names no date (an empty setting) is read as the program's own.
    if (parts.size() != 3)
        parts = {{QLatin1Char('d'), 2}, {QLatin1Char('m'), 2}, {QLatin1Char('y'), 4}};
    return parts;
}

} // namespace

QDate parseDate(const QString& text, const QString& mask, QString* error)
{
    const QString typed = text.trimmed();
    if (error)
        error->clear();
    if (typed.isEmpty())
        return {};
    const QString shownMask = mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask;
    const bool buddhist = dateMaskIsBuddhistEra(shownMask);
    const QList<DatePart> parts = datePartsOf(shownMask);
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = reason;
        return QDate();
    };
    const QString form = shownMask.toUpper();
    // The message shows the mask in upper case and, as its example, today's date written through
    // that mask.
    const QString notADate =
        QCoreApplication::translate("db::DisplayFormat",
                                    "'%1' is not a date. Type the date as %2, for example %3.")
            .arg(typed, form, formatDate(QDate::currentDate(), shownMask));

    // The digit groups of the text.
    QStringList groups;
    QString current;
    // Only ASCII digits build groups; a letter refuses the text at once, and any other character
    // ends a group, so "20-1-2027" and "20 . 01 . 27" both give three groups.
    for (const QChar c : typed) {
        if (c.isDigit() && c.unicode() < 128) {
            current += c;
            continue;
        }
        if (c.isLetter())
            return refuse(notADate);
        if (!current.isEmpty())
            groups << current;
        current.clear();
    }
    if (!current.isEmpty())
        groups << current;
    // Under "dd/mm/yyyy" eight digits are needed: "20012027" becomes "20", "01", "2027"; any other
    // length is refused.
    if (groups.size() == 1) {
        // Digits alone, at the mask's widths: "20012027".
        const QString digits = groups.first();
        int wanted = 0;
        for (const DatePart& p : parts)
            wanted += p.width;
        if (digits.size() != wanted)
            return refuse(notADate);
        groups.clear();
        int at = 0;
        for (const DatePart& p : parts) {
            groups << digits.mid(at, p.width);
            at += p.width;
        }
    }
    if (groups.size() != 3)
        return refuse(notADate);

    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        // A group over four digits for a year or two otherwise is refused; shorter groups are
        // fine, so "2/1/2027" reads day 2.
        if (groups[i].size() > (parts[i].kind == u'y' ? 4 : 2))
            return refuse(notADate);
        const int value = groups[i].toInt();
        if (parts[i].kind == u'd')
            day = value;
        else if (parts[i].kind == u'm')
            month = value;
        else {
            year = value;
            yearDigits = int(groups[i].size());
        }
    }
    // One- or two-digit years fall in the 2000s, or the 2500s under a Buddhist mask: "27" gives
    // 2027, or 2527 and then 1984; a three-digit year is refused.
    if (yearDigits <= 2)
        year += buddhist ? 2500 : 2000;
    else if (yearDigits != 4)
        return refuse(notADate);
    // The year 2400 itself passes under either mask; under a Buddhist mask 2570 becomes 2027.
    if (buddhist) {
        if (year < 2400)
            return refuse(QCoreApplication::translate(
                              "db::DisplayFormat",
                              "The year %1 is not a Buddhist-era year: the date mask %2 takes the "
                              "year of the Buddhist era (%3 for %1). Type the date as %2.")
                              .arg(year)
                              .arg(form)
                              .arg(year + kBuddhistEraOffset));
        year -= kBuddhistEraOffset;
    } else if (year > 2400) {
        return refuse(
            QCoreApplication::translate("db::DisplayFormat",
                                        "The year %1 is a Buddhist-era year: the date mask %2 takes the year "
                                        "of the Christian era (%3 for %1). Type the date as %2, or choose a "
                                        "Buddhist-era date format in the settings.")
                .arg(year)
                .arg(form)
                .arg(year - kBuddhistEraOffset));
    }
    // QDate checks day and month against the calendar, so "31/02/2027" or month 13 is refused with
    // the general message.
    const QDate date(year, month, day);
    if (!date.isValid())
        return refuse(notADate);
    return date;
}

} // namespace db
