-- Version 3 to 4: the invoice browser reads each invoice's line count and sums
-- from one aggregate over the lines grouped by invoice number. This index holds
-- the number and the five summed columns, so the aggregate is one ordered scan
-- of the index and never touches the table; it also finds the lines of a few
-- invoices when the browser shows them.

CREATE INDEX tinvoice_detail_sums
    ON tinvoice_detail (invoice_id, item_qty, item_extended, item_shipping, item_vatamt, item_total);
