-- Twin of migrations/004_browser_sums_index.sql: the index over the lines'
-- invoice number and the five summed columns, from which the invoice browser
-- reads each invoice's line count and sums (an index-only scan where the
-- table's visibility map allows) and finds the lines of a few invoices.

CREATE INDEX tinvoice_detail_sums
    ON tinvoice_detail (invoice_id, item_qty, item_extended, item_shipping, item_vatamt, item_total);
