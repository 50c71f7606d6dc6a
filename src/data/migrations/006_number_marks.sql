-- Version 5 to 6: a number once stored is never given out again. Numbering
-- followed the highest id still in its table, so deleting the highest invoice,
-- customer or product handed its number to the next new one: two tax invoices
-- with one serial number. Each series now keeps its high-water mark, the
-- highest running number stored under a prefix, raised in the transaction that
-- stores the new row; the next number follows the higher of the mark and the
-- table. The marks start at the highest number present: the running number is
-- the id's trailing digits, its prefix what stands before them.

CREATE TABLE tnumber_mark (
    series       TEXT NOT NULL,     -- the numbered table: tinvoice_master, tcustomer or tproduct
    prefix       TEXT NOT NULL,     -- the series' prefix as it was written
    last_number  INTEGER NOT NULL,  -- the highest running number stored under it
    PRIMARY KEY (series, prefix)
);

INSERT INTO tnumber_mark (series, prefix, last_number)
SELECT 'tinvoice_master', rtrim(invoice_id, '0123456789'),
       MAX(CAST(substr(invoice_id, length(rtrim(invoice_id, '0123456789')) + 1) AS INTEGER))
FROM tinvoice_master
WHERE length(invoice_id) - length(rtrim(invoice_id, '0123456789')) BETWEEN 1 AND 18
GROUP BY rtrim(invoice_id, '0123456789');

INSERT INTO tnumber_mark (series, prefix, last_number)
SELECT 'tcustomer', rtrim(customer_id, '0123456789'),
       MAX(CAST(substr(customer_id, length(rtrim(customer_id, '0123456789')) + 1) AS INTEGER))
FROM tcustomer
WHERE length(customer_id) - length(rtrim(customer_id, '0123456789')) BETWEEN 1 AND 18
GROUP BY rtrim(customer_id, '0123456789');

INSERT INTO tnumber_mark (series, prefix, last_number)
SELECT 'tproduct', rtrim(product_id, '0123456789'),
       MAX(CAST(substr(product_id, length(rtrim(product_id, '0123456789')) + 1) AS INTEGER))
FROM tproduct
WHERE length(product_id) - length(rtrim(product_id, '0123456789')) BETWEEN 1 AND 18
GROUP BY rtrim(product_id, '0123456789');
