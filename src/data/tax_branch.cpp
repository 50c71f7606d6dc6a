/*
 * Reads and checks the branch number and the taxpayer number of an invoice party. Branch text goes
 * through normalizedBranch, which normalizeBranchField uses to rewrite a row's field or refuse it.
 * Tax IDs are only checked, and taxIdWarning and warnAboutTaxId turn a failing one into a warning.
 */
#include "data/tax_branch.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/user_warnings.h"

namespace data {

QString normalizedBranch(const QString& typed, bool* ok)
{
    QString digits = typed;
    // Only spaces are dropped, so "1 2" reads as "00012". The length test comes before the digit
    // scan, so "123456" fails at once.
    digits.remove(QLatin1Char(' '));
    // An empty text is a valid branch: ok stays true and the result is empty.
    if (ok)
        *ok = true;
    if (digits.isEmpty())
        return QString();
    bool allDigits = digits.size() <= kBranchDigits;
    for (QChar c : digits)
        allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!allDigits) {
        if (ok)
            *ok = false;
        return QString();
    }
    return digits.rightJustified(kBranchDigits, QLatin1Char('0'));
}

QString branchCaption(const QString& branch)
{
    if (branch.isEmpty())
        return QString();
    if (branch == QStringLiteral("00000"))
        return QStringLiteral("สำนักงานใหญ่ / Head Office");
    return QStringLiteral("สาขาที่ %1 / Branch %1").arg(branch);
}

bool isValidThaiTaxId(const QString& taxId)
{
    if (taxId.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = taxId[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        if (i < 12)
            sum += (c.unicode() - '0') * (13 - i);
    }
    // Example: for 123456789012 the weighted sum is 352, its remainder of 11 is 0 and (11 - 0) %
    // 10 is 1, so 1234567890121 passes. A remainder of 1 gives 10, which makes the check digit 0.
    const int check = (11 - sum % 11) % 10;
    return taxId[12].unicode() - '0' == check;
}

QString taxIdWarning(const QString& taxId)
{
    const QString trimmed = taxId.trimmed();
    if (trimmed.isEmpty() || isValidThaiTaxId(trimmed))
        return QString();
    return QStringLiteral("The TAX ID %1 is not a Thai taxpayer number (13 digits with a valid check digit). "
                          "It is kept as typed; check it if the buyer or seller is Thai.")
        .arg(trimmed);
}

void normalizeBranchField(db::DataSet& row, const QString& field)
{
    const QString typed = row.asString(field);
    bool ok = false;
    const QString branch = normalizedBranch(typed, &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("'%1' is not a branch number: type up to five digits (00000 is the "
                                         "head office, 00012 branch 12), or leave it empty.")
                              .arg(typed.trimmed()));
    // The field is written only when the stored form differs from what was typed; an empty branch
    // is stored as null, not as an empty text.
    if (branch != typed)
        row.setValue(field, branch.isEmpty() ? QVariant() : QVariant(branch));
}

} // namespace data

void warnAboutTaxId(const QString& taxId)
{
    const QString warning = data::taxIdWarning(taxId);
    if (!warning.isEmpty())
        db::warnUser(warning);
}
