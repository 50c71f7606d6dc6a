#pragma once

#include <QString>

namespace db {
class DataSet;
}

// A Thai tax invoice names whether the seller and the buyer are the head office
// or which branch: branch numbers have five digits, 00000 being the head office.
namespace data {

inline constexpr int kBranchDigits = 5;

// The branch as stored: five digits ("00000" the head office, "00012" branch 12),
// or empty when none is named. Typed text is read leniently: blanks are dropped
// and a shorter number is filled with zeros ("12" is "00012"). Returns an empty
// optional-like null QString for text that is no branch number (letters, more
// than five digits), so the caller can refuse it with its own words.
QString normalizedBranch(const QString& typed, bool* ok = nullptr);

// What the printout says for a stored branch: "สำนักงานใหญ่ / Head Office",
// "สาขาที่ 00012 / Branch 00012", or nothing.
QString branchCaption(const QString& branch);

// Whether a Thai taxpayer number is 13 digits whose last is the check digit of
// the first twelve (each weighted 13 down to 2, the sum's remainder of 11 taken
// from 11, its last digit). Foreign buyers have other numbers, so a failing one
// is warned about, never refused.
bool isValidThaiTaxId(const QString& taxId);

// The warning shown when a tax ID is entered that is not a valid Thai one;
// empty when it is valid or empty.
QString taxIdWarning(const QString& taxId);

// Writes the branch typed into a row's field in its stored form ("12" becomes
// "00012"); throws db::DbError, changing nothing, for text that is no branch number.
void normalizeBranchField(db::DataSet& row, const QString& field);

} // namespace data

// Shows taxIdWarning() for a tax ID just entered, when there is one to show.
void warnAboutTaxId(const QString& taxId);
