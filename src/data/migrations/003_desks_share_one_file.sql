-- Several desks on one database: a version on each row that two desks may
-- change (customers, products, the settings row), checked by every update so
-- that the second of two saves is refused instead of overwriting the first; and
-- the table of records open in an editor, so that a second desk opens such an
-- invoice read-only.
--
-- Adding a column with a constant default leaves the existing rows in place.

ALTER TABLE tcustomer ADD COLUMN row_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tproduct ADD COLUMN row_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tconfig ADD COLUMN row_version INTEGER NOT NULL DEFAULT 0;

-- One row per record open in an editor: which desk has it (user, machine and
-- the program's process). A row whose process no longer runs on that machine
-- is left over from a desk that ended without closing it, and does not count.
CREATE TABLE topen_record (
    record_table  TEXT NOT NULL COLLATE NOCASE,
    record_key    TEXT NOT NULL COLLATE NOCASE,
    user_name     TEXT,
    host_name     TEXT,
    process_id    INTEGER,
    opened_at     TEXT,
    PRIMARY KEY (record_table, record_key)
);
