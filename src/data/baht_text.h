#pragma once

#include <QString>

// The grand total of a Thai tax invoice is also written out in Thai words. These two functions
// turn an amount into that text; they need neither windows nor the database.

// The Thai words for a text of decimal digits (at least one digit, no sign, point or separators):
// "0" and any run of zeros give "ศูนย์", 21 gives "ยี่สิบเอ็ด", 1000011 gives "หนึ่งล้านสิบเอ็ด".
// Any number of digits is read. Throws db::ConversionError for an empty or non-digit text.
QString thaiNumberWords(const QString& digits);

// The Thai baht text of an amount written with "." as the decimal point, for example
// "1070.5" -> "หนึ่งพันเจ็ดสิบบาทห้าสิบสตางค์" and "12" -> "สิบสองบาทถ้วน".
// Decimals beyond the second are cut off, not rounded; separators, currency signs and blanks are
// ignored. A minus sign before the first digit puts "ลบ" (minus) in front of the words, so that
// "-101.65" reads "ลบหนึ่งร้อยหนึ่งบาทหกสิบห้าสตางค์" and never as a positive amount; an amount
// that is zero to the satang has no sign.
// Throws db::ConversionError when the amount keeps no digit at all.
QString bahtText(const QString& amount);
