#pragma once

// Several desks on one database: what keeps them from taking the same number or
// editing the same invoice at once. What differs between database engines (how a
// numbering series is locked, how a record is marked open by a desk, how a mark
// left by a desk that died is recognised) is one class per engine behind
// DeskCoordination; nothing else knows which engine it runs on.

#include <QString>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace data {

// Who works at a desk: the user, the machine and this program's process.
struct DeskIdentity
{
    QString user;
    QString host;
    qint64 processId = 0;
};

// This desk: the login name, the machine's name and this process.
DeskIdentity thisDesk();

// Whether a process of this id runs on this machine.
bool processIsAlive(qint64 processId);

class DeskCoordination
{
public:
    virtual ~DeskCoordination() = default;

    // Called inside the transaction that numbers and stores a new row: no other
    // desk takes a number of this series until that transaction ends.
    virtual void lockSeries(db::Connection& connection, const QString& series) = 0;

    // Marks a record open in this desk's editor. Returns the desk that has it open
    // already (the record is then not marked), or nothing when it is this desk's now.
    virtual std::optional<DeskIdentity> claimRecord(db::Connection& connection, const QString& table,
                                                    const QString& key) = 0;
    // Takes this desk's mark off the record.
    virtual void releaseRecord(db::Connection& connection, const QString& table, const QString& key) = 0;
};

// The coordination for the engine of this connection.
std::unique_ptr<DeskCoordination> coordinationFor(const db::Connection& connection);

// The text that tells a user who has an invoice open.
QString invoiceOpenElsewhereText(const QString& invoiceId, const DeskIdentity& holder);

} // namespace data
