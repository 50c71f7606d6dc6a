#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The number for a new customer, product or invoice: the series' prefix followed by a running
// number left-filled with "0" to the length of the series' start-number template
// (INV-0000001, INV-0000002, ...). The next number follows the highest id stored so far.
//
// highestId     the highest id of the series as stored; empty when the table has none
// prefix        the series' prefix from the settings, for example "INV-"
// startTemplate the series' start number from the settings, for example "0000001": its value is
//               the first running number and its length the width of every running number
// isTaken       tells whether an id is already in use
//
// The result is never an id for which isTaken() is true: where the highest id does not lead to a
// free number (an empty prefix, a prefix inside the running number, older ids sorting above the
// current prefix), the running number steps on to the next free one. Throws db::DbError when
// prefix and template are both empty (there is no number to give) or no free number turns up.
QString nextDocumentNumber(const QString& highestId, const QString& prefix, const QString& startTemplate,
                           const std::function<bool(const QString&)>& isTaken);

// A run of running numbers of a series that no stored id holds, first to last.
struct NumberGap
{
    qint64 first = 0;
    qint64 last = 0;
};

// The running numbers missing from a series: those between the start number and the
// highest running number that no id holds. Only ids that are the prefix followed by a
// running number of the template's width count (others are not this series' own). A
// gap is what is left when a desk abandoned a new row while another desk took a
// higher number meanwhile.
QList<NumberGap> SeriesGaps(const QStringList& ids, const QString& prefix, const QString& startTemplate);

// The id of running number n of a series (prefix, n left-filled to the template's width).
QString seriesId(const QString& prefix, const QString& startTemplate, qint64 n);
