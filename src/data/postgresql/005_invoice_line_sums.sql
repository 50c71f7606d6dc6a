-- Twin of migrations/005_invoice_line_sums.sql: each invoice's line count and
-- sums, kept by the database so that the invoice browser reads one row per
-- invoice. Lines without a number (an empty text or none at all) are kept
-- together under the empty text; numbers compare exactly, as the server groups
-- the lines by them.
--
-- Differences the engine asks for, and why:
-- * The count and the sum of item_qty are BIGINT, what COUNT and SUM give here.
-- * Several desks write lines at once. A row is worked out anew only while the
--   transaction holds the row's lock (taken by an upsert, which also waits for
--   a desk that is making the same row), and in a statement of its own, which
--   under READ COMMITTED sees every line committed before the lock was granted.
--   Two desks adding lines to one invoice therefore leave the count of both.
-- * TRUNCATE fires no row triggers: a statement trigger empties the sums then.

CREATE TABLE tinvoice_line_sums (
    invoice_id    VARCHAR(50) COLLATE "C" NOT NULL PRIMARY KEY,
    line_count    BIGINT NOT NULL,
    sum_qty       BIGINT,
    sum_extended  DOUBLE PRECISION,
    sum_shipping  DOUBLE PRECISION,
    sum_vatamt    DOUBLE PRECISION,
    sum_total     DOUBLE PRECISION
);

-- The row of one invoice number (the empty text for lines without one) worked
-- out anew from its lines; no row when it has none left.
CREATE FUNCTION tinvoice_line_sums_refresh(invoice TEXT) RETURNS void
    LANGUAGE plpgsql
    AS $$
BEGIN
    INSERT INTO tinvoice_line_sums AS s (invoice_id, line_count) VALUES (invoice, 0)
        ON CONFLICT (invoice_id) DO UPDATE SET line_count = s.line_count;
    IF invoice = '' THEN
        UPDATE tinvoice_line_sums s
           SET (line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, sum_total) =
               (SELECT COUNT(*), SUM(item_qty), SUM(item_extended), SUM(item_shipping), SUM(item_vatamt),
                       SUM(item_total)
                  FROM tinvoice_detail d
                 WHERE d.invoice_id = '' OR d.invoice_id IS NULL)
         WHERE s.invoice_id = '';
    ELSE
        UPDATE tinvoice_line_sums s
           SET (line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, sum_total) =
               (SELECT COUNT(*), SUM(item_qty), SUM(item_extended), SUM(item_shipping), SUM(item_vatamt),
                       SUM(item_total)
                  FROM tinvoice_detail d
                 WHERE d.invoice_id = invoice)
         WHERE s.invoice_id = invoice;
    END IF;
    DELETE FROM tinvoice_line_sums WHERE invoice_id = invoice AND line_count = 0;
END
$$;

-- A line moved to another number changes both rows; they are locked in the
-- order of their numbers, so that two desks moving lines between the same two
-- invoices wait for each other rather than deadlock.
CREATE FUNCTION tinvoice_detail_keep_sums() RETURNS trigger
    LANGUAGE plpgsql
    AS $$
DECLARE
    before_change TEXT COLLATE "C";
    after_change TEXT COLLATE "C";
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM tinvoice_line_sums_refresh(coalesce(NEW.invoice_id, ''));
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM tinvoice_line_sums_refresh(coalesce(OLD.invoice_id, ''));
    ELSE
        before_change := coalesce(OLD.invoice_id, '');
        after_change := coalesce(NEW.invoice_id, '');
        PERFORM tinvoice_line_sums_refresh(least(before_change, after_change));
        IF before_change <> after_change THEN
            PERFORM tinvoice_line_sums_refresh(greatest(before_change, after_change));
        END IF;
    END IF;
    RETURN NULL;
END
$$;

CREATE FUNCTION tinvoice_detail_emptied() RETURNS trigger
    LANGUAGE plpgsql
    AS $$
BEGIN
    DELETE FROM tinvoice_line_sums;
    RETURN NULL;
END
$$;

-- The lines there are now.
INSERT INTO tinvoice_line_sums (invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt,
                                sum_total)
    SELECT coalesce(invoice_id, ''), COUNT(*), SUM(item_qty), SUM(item_extended), SUM(item_shipping),
           SUM(item_vatamt), SUM(item_total)
      FROM tinvoice_detail
     GROUP BY coalesce(invoice_id, '');

CREATE TRIGGER tinvoice_detail_sums
    AFTER INSERT OR DELETE OR UPDATE OF invoice_id, item_qty, item_extended, item_shipping, item_vatamt,
                                        item_total
    ON tinvoice_detail
    FOR EACH ROW EXECUTE FUNCTION tinvoice_detail_keep_sums();
CREATE TRIGGER tinvoice_detail_sums_emptied
    AFTER TRUNCATE ON tinvoice_detail
    FOR EACH STATEMENT EXECUTE FUNCTION tinvoice_detail_emptied();
