-- Twin of migrations/006_number_marks.sql on the server: each numbering
-- series keeps the highest running number stored under a prefix, raised in the
-- transaction that stores the new row (under the series' advisory lock), so a
-- number once stored is never given out again. The marks start at the highest
-- number present.

CREATE TABLE tnumber_mark (
    series       TEXT COLLATE "C" NOT NULL,
    prefix       TEXT COLLATE "C" NOT NULL,
    last_number  BIGINT NOT NULL,
    PRIMARY KEY (series, prefix)
);

INSERT INTO tnumber_mark (series, prefix, last_number)
SELECT 'tinvoice_master', rtrim(invoice_id, '0123456789'),
       MAX(CAST(substr(invoice_id, length(rtrim(invoice_id, '0123456789')) + 1) AS BIGINT))
FROM tinvoice_master
WHERE length(invoice_id) - length(rtrim(invoice_id, '0123456789')) BETWEEN 1 AND 18
GROUP BY rtrim(invoice_id, '0123456789');

INSERT INTO tnumber_mark (series, prefix, last_number)
SELECT 'tcustomer', rtrim(customer_id, '0123456789'),
       MAX(CAST(substr(customer_id, length(rtrim(customer_id, '0123456789')) + 1) AS BIGINT))
FROM tcustomer
WHERE length(customer_id) - length(rtrim(customer_id, '0123456789')) BETWEEN 1 AND 18
GROUP BY rtrim(customer_id, '0123456789');

INSERT INTO tnumber_mark (series, prefix, last_number)
SELECT 'tproduct', rtrim(product_id, '0123456789'),
       MAX(CAST(substr(product_id, length(rtrim(product_id, '0123456789')) + 1) AS BIGINT))
FROM tproduct
WHERE length(product_id) - length(rtrim(product_id, '0123456789')) BETWEEN 1 AND 18
GROUP BY rtrim(product_id, '0123456789');
