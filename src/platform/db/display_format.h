#pragma once

#include <QDate>
#include <QString>

namespace db {

// Display formats of fields. Values are stored unformatted; these functions only decide how a
// value reads on screen and on paper. The separators follow Thai business convention whatever
// the desktop locale says: "." decimal point, "," thousands separator, "/" between date parts.

// Writes a number through a picture mask such as "#,#00.00":
//  - "0" is a digit that is always shown, "#" a digit shown only when significant;
//  - the first "." is the decimal point; the value is rounded (half away from zero) to as many
//    decimals as there are digit characters after it; "#" decimals drop trailing zeros;
//  - a "," anywhere before the decimal point groups the whole integer part by thousands;
//  - other characters before the first or after the last mask character are printed as they stand.
// At least one integer digit is always shown, so 0 under "#,###.##" reads "0" and 0.5 reads "0.5".
// Rounding works on the value as a person reads it (its 15-significant-digit decimal form), so
// 1.005 under "0.00" gives "1.01" although the binary double lies a hair below 1.005.
// A negative value gets a leading "-" unless it rounds to zero. A mask without any digit
// character (for instance the empty mask) shows the plain shortest decimal form.
QString formatNumber(double value, const QString& mask);

// Writes a date through a mask of "dd" (day, two digits), "mm" (month, two digits), "yyyy"
// (year, four digits), "yy" (year, two digits), "bbbb" and "bb" (the Buddhist-era year, 543
// above the Christian one: 2569 for 2026), "d" and "m" (without leading zero) and "/";
// letters in either case. Other characters are printed as they stand. A null or invalid date
// gives the empty text.
QString formatDate(const QDate& date, const QString& mask);

// The years between the two eras: Buddhist era = Christian era + 543.
constexpr int kBuddhistEraOffset = 543;

// Whether a date mask writes the Buddhist-era year ("dd/mm/bbbb").
bool dateMaskIsBuddhistEra(const QString& mask);

// Reads a date typed in the form a date mask shows: day, month and year in the mask's
// order, separated by any non-digit ("20/01/2027", "20-1-2027", "20.01.27"), or as digits
// alone at the mask's widths ("20012027"). The year is read in the mask's era: under a
// Buddhist-era mask "20/01/2570" is 20 January 2027; a two-digit year is of the 2000s (of the
// 2500s under the Buddhist era). A year of the other era is refused rather than stored 543
// years off: above 2400 under a Christian-era mask, below 2400 under a Buddhist-era one.
// Empty text is no date (a null QDate, no error). Anything else that is not a date of the
// calendar gives a null date and the reason in `error`, in the user's words.
QDate parseDate(const QString& text, const QString& mask, QString* error);

// The plain decimal form in which the program writes a number as text: up to 15 significant
// digits, no exponent, no thousands separators, "." as the decimal point, no trailing zeros.
// 7 -> "7", 1070.5 -> "1070.5", 0.1 + 0.2 -> "0.3", 1e12 -> "1000000000000".
QString shortestDecimalText(double value);

// A number rounded to `decimals` places exactly as formatNumber rounds it, written in the plain
// decimal form of shortestDecimalText: 35.5775 -> "35.58", 116.895 -> "116.9", 0.005 -> "0.01".
// Text that must say what a masked figure says (the amount in words) is made from this.
QString roundedDecimalText(double value, int decimals);

// How many decimals a number mask shows at most ("#,#00.00" -> 2, "#,##0" -> 0); -1 for a mask
// without any digit character, which shows the plain shortest form.
int numberMaskDecimals(const QString& mask);

} // namespace db
