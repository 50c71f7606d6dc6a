-- Version 4 to 5: the database keeps each invoice's line count and sums, so
-- that the invoice browser reads one small row per invoice instead of adding up
-- every line at each start and after each save.
--
-- tinvoice_line_sums holds one row per invoice number that has lines: the count
-- and the sums of item_qty, item_extended, item_shipping, item_vatamt and
-- item_total, in the order the browser shows them. Numbers compare without
-- regard to letter case, as the lines' own column; lines without a number (an
-- empty text or none at all) are kept together under the empty text, as the
-- browser shows them in one group.
--
-- Triggers on the lines keep it exact. A change does not add to or take from a
-- row: the invoice's row is worked out anew from its lines (one search of the
-- index tinvoice_detail_sums), so it holds the very values the aggregate over
-- the lines gives, after any number of edits.

CREATE TABLE tinvoice_line_sums (
    invoice_id    VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    line_count    INTEGER NOT NULL,
    sum_qty       INTEGER,
    sum_extended  REAL,
    sum_shipping  REAL,
    sum_vatamt    REAL,
    sum_total     REAL
) WITHOUT ROWID;
-- Writing an invoice number into this view works its row out anew from its
-- lines: the count and sums over them as the aggregate gives them, and no row
-- when it has none left. The number's text is one of its lines' own.
CREATE VIEW tinvoice_line_sums_refresh AS SELECT invoice_id FROM tinvoice_line_sums WHERE 0;
CREATE TRIGGER tinvoice_line_sums_refresh INSTEAD OF INSERT ON tinvoice_line_sums_refresh
BEGIN
    DELETE FROM tinvoice_line_sums WHERE invoice_id = NEW.invoice_id;
    INSERT INTO tinvoice_line_sums (invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt,
                                    sum_total)
        SELECT invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, sum_total
          FROM (SELECT coalesce(MIN(invoice_id), '') AS invoice_id, COUNT(*) AS line_count,
                       SUM(item_qty) AS sum_qty, SUM(item_extended) AS sum_extended,
                       SUM(item_shipping) AS sum_shipping, SUM(item_vatamt) AS sum_vatamt,
                       SUM(item_total) AS sum_total
                  FROM tinvoice_detail
                 WHERE invoice_id = NEW.invoice_id OR (invoice_id IS NULL AND NEW.invoice_id = ''))
         WHERE line_count > 0;
END;

-- The lines there are now, in one ordered scan of the index; lines without a
-- number join the empty text's row.
INSERT INTO tinvoice_line_sums (invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt,
                                sum_total)
    SELECT MIN(invoice_id), COUNT(*), SUM(item_qty), SUM(item_extended), SUM(item_shipping),
           SUM(item_vatamt), SUM(item_total)
      FROM tinvoice_detail
     WHERE invoice_id IS NOT NULL
     GROUP BY invoice_id;
INSERT INTO tinvoice_line_sums_refresh (invoice_id)
    SELECT '' WHERE EXISTS (SELECT 1 FROM tinvoice_detail WHERE invoice_id IS NULL);

-- From here on every insert, delete, and change of a line's number or of a
-- summed column works out the rows of the invoices it touches; a line moved to
-- another number changes both.
CREATE TRIGGER tinvoice_detail_sums_insert AFTER INSERT ON tinvoice_detail
BEGIN
    INSERT INTO tinvoice_line_sums_refresh (invoice_id) VALUES (coalesce(NEW.invoice_id, ''));
END;
CREATE TRIGGER tinvoice_detail_sums_delete AFTER DELETE ON tinvoice_detail
BEGIN
    INSERT INTO tinvoice_line_sums_refresh (invoice_id) VALUES (coalesce(OLD.invoice_id, ''));
END;
CREATE TRIGGER tinvoice_detail_sums_update
    AFTER UPDATE OF invoice_id, item_qty, item_extended, item_shipping, item_vatamt, item_total
    ON tinvoice_detail
BEGIN
    INSERT INTO tinvoice_line_sums_refresh (invoice_id) VALUES (coalesce(OLD.invoice_id, ''));
    INSERT INTO tinvoice_line_sums_refresh (invoice_id)
        SELECT coalesce(NEW.invoice_id, '')
         WHERE coalesce(NEW.invoice_id, '') <> coalesce(OLD.invoice_id, '') COLLATE NOCASE;
END;
