-- Twin of migrations/003_desks_share_one_file.sql on the server: the version
-- on each row that two desks may change, and the table that says which desk has
-- a record open. On the server the mark itself is a session-level advisory lock
-- held while the editor is open; the row only names who holds it, and a desk
-- whose connection died has lost its lock, so its row does not count.

ALTER TABLE tcustomer ADD COLUMN row_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tproduct ADD COLUMN row_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tconfig ADD COLUMN row_version INTEGER NOT NULL DEFAULT 0;

CREATE TABLE topen_record (
    record_table  TEXT COLLATE "C" NOT NULL,
    record_key    TEXT COLLATE "C" NOT NULL,
    user_name     TEXT,
    host_name     TEXT,
    process_id    BIGINT,
    opened_at     TEXT,
    PRIMARY KEY (record_table, record_key)
);
